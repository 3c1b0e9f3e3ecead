#include "tools/record_check.h"

#include <sstream>

#include "vm/opcodes.h"

namespace kal::test {

namespace {

std::string Where(size_t pc, const char* what) { return "instruction " + std::to_string(pc) + ": " + what; }

}  // namespace

std::string CheckRecord(const bytecode::FunctionRecord& f) {
    const size_t n = f.code.size();
    const uint32_t regs = f.registerCount;
    auto isReg = [&](uint32_t r) { return r < regs; };
    auto isRK = [&](uint32_t x) { return x < 250 ? isReg(x) : (x - 250) < f.constants.size(); };
    if (regs > 250) return "register count above 250";
    if (!f.lineInfo.empty() && f.lineInfo.size() != n) return "line info length differs from code length";
    if (n == 0 || GetOpcode(f.code.back()) != OP_RETURN) return "last instruction is not RETURN";
    if (!f.upvalueNames.empty() && f.upvalueNames.size() != f.upvalueCount) return "upvalue names count";
    for (size_t pc = 0; pc < n; ++pc) {
        uint32_t i = f.code[pc];
        uint32_t op = GetOpcode(i);
        if (op >= kOpcodeCount) return Where(pc, "undefined opcode");
        uint8_t mode = kOpcodeModes[op];
        uint32_t a = GetA(i), b = GetB(i), c = GetC(i), bx = GetBx(i);
        if (op != OP_JUMP && !isReg(a)) return Where(pc, "A is not a register");
        if ((mode & kModeMask) == kModeABC) {
            if ((mode & kModeBIsRegister) && !isReg(b)) return Where(pc, "B is not a register");
            if ((mode & kModeBIsRK) && !isRK(b)) return Where(pc, "B is not an RK");
            if ((mode & kModeCIsRK) && !isRK(c)) return Where(pc, "C is not an RK");
        } else if ((mode & kModeMask) == kModeABx && (mode & kModeBxIsConstant) && bx >= f.constants.size()) {
            return Where(pc, "Bx is not a constant");
        }
        if (mode & kModeTest) {
            if (pc + 1 >= n || GetOpcode(f.code[pc + 1]) != OP_JUMP) return Where(pc, "test not followed by JUMP");
            if (pc + 2 >= n) return Where(pc, "JUMP after a test is the last instruction");
        }
        switch (op) {
        case OP_LOAD_INT:
            if (c != 0 && pc + 2 == n) return Where(pc, "LOAD_INT skip at the last but one");
            break;
        case OP_GET_UPVALUE:
        case OP_SET_UPVALUE:
            if (b >= f.upvalueCount) return Where(pc, "upvalue index");
            break;
        case OP_GET_GLOBAL:
        case OP_SET_GLOBAL:
            if (f.constants[bx].type != bytecode::ConstantType::String) return Where(pc, "global name not a string");
            break;
        case OP_CONCAT:
            if (c >= 250 || b >= c) return Where(pc, "CONCAT range");
            break;
        case OP_JUMP: {
            int64_t target = static_cast<int64_t>(pc) + 1 + GetSJ(i);
            if (target < 0 || target >= static_cast<int64_t>(n)) return Where(pc, "jump target outside the code");
            break;
        }
        case OP_CALL:
        case OP_TAIL_CALL:
            if (b != 0 && !isReg(a + b - 1)) return Where(pc, "call arguments beyond the registers");
            if (c == 0) {
                if (pc + 1 >= n) return Where(pc, "open call at the end");
                uint32_t next = f.code[pc + 1];
                uint32_t nop = GetOpcode(next);
                bool ok = nop == OP_CALL || nop == OP_TAIL_CALL || nop == OP_STORE_LIST_OPEN ||
                          (nop == OP_RETURN && GetB(next) == 0);
                if (!ok) return Where(pc, "open call not followed by a consumer");
            }
            if (c >= 2 && !isReg(a + c - 2)) return Where(pc, "call results beyond the registers");
            break;
        case OP_RETURN:
            if (c == 0 && b >= 2 && !isReg(a + b - 2)) return Where(pc, "returned values beyond the registers");
            break;
        case OP_STORE_LIST:
            if (!isReg(a + (bx % 32) + 1)) return Where(pc, "STORE_LIST beyond the registers");
            break;
        case OP_MAKE_CLOSURE: {
            if (bx >= f.prototypes.size()) return Where(pc, "prototype index");
            size_t up = f.prototypes[bx].upvalueCount;
            for (size_t k = 1; k <= up; ++k) {
                if (pc + k >= n) return Where(pc, "missing upvalue instructions");
                uint32_t u = GetOpcode(f.code[pc + k]);
                if (u != OP_GET_UPVALUE && u != OP_COPY) return Where(pc, "bad upvalue instruction");
            }
            break;
        }
        default:
            break;
        }
    }
    for (size_t k = 0; k < f.prototypes.size(); ++k) {
        std::string inner = CheckRecord(f.prototypes[k]);
        if (!inner.empty()) return "prototype " + std::to_string(k) + ": " + inner;
    }
    return {};
}

std::string Listing(const bytecode::FunctionRecord& f, int depth) {
    std::ostringstream out;
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    out << indent << "function line " << f.lineDefined << " regs " << int(f.registerCount) << " params "
        << int(f.parameterCount) << " upvalues " << int(f.upvalueCount) << "\n";
    for (size_t pc = 0; pc < f.code.size(); ++pc) {
        uint32_t i = f.code[pc];
        uint32_t op = GetOpcode(i);
        out << indent << pc << " [" << (pc < f.lineInfo.size() ? f.lineInfo[pc] : 0) << "] "
            << (op < kOpcodeCount ? kOpcodeNames[op] : "?");
        switch (op < kOpcodeCount ? kOpcodeModes[op] & kModeMask : 0) {
        case kModeABx: out << " " << GetA(i) << " " << GetBx(i); break;
        case kModeAsBx: out << " " << GetA(i) << " " << GetSBx(i); break;
        case kModeJ: out << " " << GetSJ(i) << (GetJumpFlags(i) ? " gosub" : ""); break;
        default: out << " " << GetA(i) << " " << GetB(i) << " " << GetC(i); break;
        }
        out << "\n";
    }
    for (const auto& p : f.prototypes) out << Listing(p, depth + 1);
    return out.str();
}

}  // namespace kal::test
