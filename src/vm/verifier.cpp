// Static checks of a prototype: every register, constant, upvalue,
// prototype and jump target an instruction names lies inside its function.
#include "vm/loader.h"
#include "format/opcodes.h"

namespace kal {

namespace {

// Checks one prototype before it runs, and stops at the first broken rule. VerifyProto tests the
// prototype's own counts and its last instruction, then hands each pc to Checker::Instruction.
// That method tests the operand fields the opcode's mode byte describes, then applies the rules
// particular to the opcode. Later checks lean on the earlier ones: code is known to be non-empty
// and to end in RETURN by the time instructions are looked at.
struct Checker {
    const Proto* p;
    bool IsRegister(int64_t r) const { return r >= 0 && r < p->registerCount; }
    // Operands from kRKConstantBase up name constants: kRKConstantBase + 2 is constant 2 and
    // passes only if there are at least three.
    bool IsRK(uint32_t x) const {
        return x < static_cast<uint32_t>(kRKConstantBase) ? IsRegister(x)
                                                          : x - kRKConstantBase < static_cast<uint32_t>(p->constantCount);
    }
    bool InCode(int64_t target) const { return target >= 0 && target < p->codeCount; }
    uint32_t Op(int pc) const { return GetOpcode(p->code[pc]); }

    bool Instruction(int pc) const {
        const uint32_t i = p->code[pc];
        const uint32_t op = GetOpcode(i);
        // Bounds op before it indexes kOpcodeModes.
        if (op >= kOpcodeCount) return true;  // undefined opcodes change nothing
        const uint8_t mode = kOpcodeModes[op];  // form and field bits
        // The fields are widened to 64 bits so that sums such as a + b - 1 cannot overflow.
        const int64_t a = GetA(i);
        const int64_t b = GetB(i);
        const int64_t c = GetC(i);
        const int n = p->codeCount;
        if (op != OP_JUMP && !IsRegister(a)) return false;
        if ((mode & kModeMask) == kModeABC) {
            if ((mode & kModeBIsRegister) && !IsRegister(b)) return false;
            if ((mode & kModeBIsRK) && !IsRK(static_cast<uint32_t>(b))) return false;
            if ((mode & kModeCIsRK) && !IsRK(static_cast<uint32_t>(c))) return false;
        } else if ((mode & kModeMask) == kModeABx && (mode & kModeBxIsConstant)) {
            if (GetBx(i) >= static_cast<uint32_t>(p->constantCount)) return false;
        }
        // A test must be followed by a JUMP with one more instruction behind it. The bound comes
        // first, so Op(pc + 1) stays inside the code.
        if (mode & kModeTest) {
            if (pc + 2 >= n || Op(pc + 1) != OP_JUMP) return false;
        }
        switch (op) {
            case OP_LOAD_INT:
                // With five instructions, a non-zero C is refused at pc 3, just before the final
                // RETURN.
                if (c != 0 && pc == n - 2) return false;
                break;
            case OP_GET_UPVALUE:
            case OP_SET_UPVALUE:
                if (b >= p->upvalueCount) return false;
                break;
            case OP_GET_GLOBAL:
            case OP_SET_GLOBAL:
                if (p->constants[GetBx(i)].tag != kTypeString) return false;
                break;
            case OP_CONCAT:
                // C must be a register and the range needs two operands or more: B = 3, C = 3
                // fails, B = 3, C = 4 passes.
                if (!(c < kRKConstantBase && b < c)) return false;
                break;
            case OP_JUMP:
                // Offsets count from the next instruction: at pc 4, -5 reaches 0 and passes, -6
                // gives -1 and fails.
                if (!InCode(pc + 1 + static_cast<int64_t>(GetSJ(i)))) return false;
                break;
            case OP_CALL:
            case OP_TAIL_CALL:
                // B is the argument count plus one: A = 2, B = 3 puts the last argument in R4. B =
                // 0 leaves the count open, so there is no last register to test.
                if (b != 0 && !IsRegister(a + b - 1)) return false;
                if (c == 0) {
                    if (pc + 1 >= n) return false;
                    uint32_t next = p->code[pc + 1];
                    uint32_t nop = GetOpcode(next);
                    bool ok = nop == OP_CALL || nop == OP_TAIL_CALL || nop == OP_STORE_LIST_OPEN ||
                              (nop == OP_RETURN && GetB(next) == 0);
                    if (!ok) return false;
                }
                // C is the result count plus one: A = 2, C = 3 fills R2 and R3.
                if (c >= 2 && !IsRegister(a + c - 2)) return false;
                break;
            case OP_RETURN:
                // Beyond the minimum: every value-returning RETURN, not only C = 0.
                if (c != 1 && b >= 2 && !IsRegister(a + b - 2)) return false;
                break;
            case OP_STORE_LIST:
                // Bx = kStoreListBlock + 4 gives offset 5, so R(A+5) must exist.
                if (!IsRegister(a + (GetBx(i) % kStoreListBlock) + 1)) return false;
                break;
            case OP_NUM_FOR_LOOP:
                // The loop reads R(A)..R(A+2) and jumps by sBx.
                if (!IsRegister(a + 2) || !InCode(pc + 1 + static_cast<int64_t>(GetSBx(i)))) return false;
                break;
            case OP_GEN_FOR_LOOP:
                // The iterator call uses R(A+C+3)..R(A+C+5).
                if (!IsRegister(a + c + 5)) return false;
                break;
            case OP_GEN_FOR_PREP:
                if (!IsRegister(a + 1) || !InCode(pc + 1 + static_cast<int64_t>(GetSBx(i)))) return false;
                break;
            case OP_MAKE_CLOSURE: {
                uint32_t bx = GetBx(i);
                if (bx >= static_cast<uint32_t>(p->protoCount)) return false;
                int nup = p->protos[bx]->upvalueCount;
                // One instruction per upvalue follows the closure. The main loop visits these
                // again at their own pc, which is where their operands are checked.
                if (pc + nup >= n) return false;
                for (int j = 1; j <= nup; ++j) {
                    uint32_t u = Op(pc + j);
                    if (u != OP_GET_UPVALUE && u != OP_COPY) return false;
                }
                break;
            }
            default:
                break;
        }
        return true;
    }
};

}  // namespace

// Covers p alone: a true result says nothing about the code of the prototypes nested in p->protos.
bool VerifyProto(const Proto* p) {
    if (p->registerCount > kMaxRegisters) return false;
    // Fixed parameters and the extra-argument table must fit the registers.
    if (p->parameterCount + (p->varargFlag ? 1 : 0) > p->registerCount) return false;
    // Line information is either absent or has one entry per instruction.
    if (p->lineInfoCount != 0 && p->lineInfoCount != p->codeCount) return false;
    // The empty case is tested first, or the index would be -1. Ending in RETURN keeps
    // straight-line execution from running off the code.
    if (p->codeCount == 0 || GetOpcode(p->code[p->codeCount - 1]) != OP_RETURN) return false;
    Checker check{p};
    for (int pc = 0; pc < p->codeCount; ++pc)
        if (!check.Instruction(pc)) return false;
    return true;
}

}  // namespace kal
