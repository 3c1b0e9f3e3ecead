/*
 * Turns the bytecode words of a prototype into records the interpreter can run, one record per
 * word, so an index into the words is also an index into the records. DecodeProto takes the fields
 * apart and scales jump distances to bytes, then passes the record to Specialise. That function
 * picks a form by operand kind and rewrites the operands to suit it, or leaves the record alone
 * and returns the generic opcode. The record is stored only after both steps.
 */
#include "vm/decoded.h"

#include "format/opcodes.h"
#include "vm/state.h"

namespace kal {

namespace {

// Operands from kRKConstantBase up index the constants; lower ones are registers, whose type is
// known only at run time.
bool IsStringConstant(const Proto* p, uint16_t rk) {
    return rk >= kRKConstantBase && p->constants[rk - kRKConstantBase].tag == kTypeString;
}

// The form for register and number-constant operands, or the generic opcode.
uint8_t Specialise(const Proto* p, uint32_t op, DecodedInstruction& d) {
    int first;
    switch (op) {
        case OP_GET_FIELD:
            if (!IsStringConstant(p, d.c)) return static_cast<uint8_t>(op);
            d.c = static_cast<uint16_t>(d.c - kRKConstantBase);
            return kOpGetFieldS;
        case OP_SET_FIELD:
            if (!IsStringConstant(p, d.b)) return static_cast<uint8_t>(op);
            d.b = static_cast<uint16_t>(d.b - kRKConstantBase);
            return kOpSetFieldS;
        case OP_ADD: first = kOpAddRR; break;
        case OP_SUB: first = kOpSubRR; break;
        case OP_MUL: first = kOpMulRR; break;
        case OP_TEST_LT: first = kOpLtRR; break;
        case OP_TEST_LE: first = kOpLeRR; break;
        case OP_TEST_EQ: first = kOpEqRR; break;
        default: return static_cast<uint8_t>(op);
    }
    auto isNumberConstant = [&](uint16_t rk) {
        return rk >= kRKConstantBase && p->constants[rk - kRKConstantBase].tag == kTypeNumber;
    };
    bool bReg = d.b < kRKConstantBase, cReg = d.c < kRKConstantBase;
    int form;
    if (bReg && cReg) {
        form = 0;
    } else if (bReg && isNumberConstant(d.c)) {
        d.c = static_cast<uint16_t>(d.c - kRKConstantBase);
        form = 1;
    } else if (cReg && isNumberConstant(d.b)) {
        d.b = static_cast<uint16_t>(d.b - kRKConstantBase);
        form = 2;
    } else {
        // Two constants, or a constant that is not a number, keep the generic opcode. B and C must
        // still be unchanged here, because the generic handlers test them against kRKConstantBase.
        return static_cast<uint8_t>(op);
    }
    // Register 3 becomes byte offset 48. A stays as it is, since the comparison forms still read
    // it as the wanted outcome.
    d.flags = static_cast<uint16_t>(d.a * sizeof(Value));
    d.b = static_cast<uint16_t>(d.b * sizeof(Value));
    d.c = static_cast<uint16_t>(d.c * sizeof(Value));
    return static_cast<uint8_t>(first + form);
}

}  // namespace

void DecodeProto(ScriptState* L, Proto* p) {
    p->exec = AllocArray<DecodedInstruction>(L, static_cast<size_t>(p->codeCount));
    for (int pc = 0; pc < p->codeCount; ++pc) {
        uint32_t w = p->code[pc];
        uint32_t op = GetOpcode(w);
        DecodedInstruction d{};
        d.a = static_cast<uint8_t>(GetA(w));
        d.b = static_cast<uint16_t>(GetB(w));
        d.c = static_cast<uint16_t>(GetC(w));
        // An undefined opcode still takes up a record, so jump distances across it stay right.
        if (op >= kOpcodeCount) {
            d.op = kOpNop;
            p->exec[pc] = d;
            continue;
        }
        switch (OpcodeForm(op)) {
            case kModeABx: d.x = static_cast<int32_t>(GetBx(w)); break;
            case kModeAsBx: d.x = GetSBx(w); break;
            case kModeJ:
                d.x = GetSJ(w);
                d.flags = static_cast<uint16_t>(GetJumpFlags(w));
                break;
            default: break;
        }
        // A test's following JUMP (the verifier guarantees it) is taken directly.
        if (OpcodeHas(op, kModeTest)) d.x = GetSJ(p->code[pc + 1]);
        // A distance of 3 instructions becomes 48 bytes, which the interpreter adds to pc
        // directly.
        if (OpcodeHas(op, kModeTest) || op == OP_JUMP || op == OP_NUM_FOR_LOOP || op == OP_GEN_FOR_PREP)
            d.x *= static_cast<int32_t>(sizeof(DecodedInstruction));
        if (op == OP_NUM_FOR_LOOP) d.flags = static_cast<uint16_t>(d.a * sizeof(Value));
        d.op = Specialise(p, op, d);
        p->exec[pc] = d;
    }
}

}  // namespace kal
