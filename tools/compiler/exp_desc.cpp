// Operations on expression descriptors: turning a deferred expression into
// a register, an RK operand or a conditional jump, and emitting operators.
#include <algorithm>
#include <cmath>

#include "compiler/func_state.h"

namespace kal::compiler {

namespace {

// Operand A occupies the top 8 bits of an instruction; C is 9 bits wide, starting at bit 6.
uint32_t SetA(uint32_t i, int a) { return (i & 0x00FFFFFFu) | (static_cast<uint32_t>(a) << 24); }
uint32_t SetC(uint32_t i, int c) { return (i & ~(0x1FFu << 6)) | ((static_cast<uint32_t>(c) & 0x1FF) << 6); }

// Values from 0 to 511 fit a 9-bit operand. Negative zero is excluded because an integer load
// would lose its sign; NaN fails the comparisons.
bool IsSmallInt(double n) { return n >= 0 && n <= 511 && n == std::floor(n) && !std::signbit(n); }

// Loads b into register a; a jump of 1 also skips the next instruction. The position is marked as
// a jump target first, since jump lists are patched to it.
int CodeLabel(FuncState& fs, int a, int b, int jump) {
    fs.GetLabel();
    return fs.CodeABC(OP_LOAD_INT, a, b, jump);
}

// Places the plain value in reg but leaves the pending jump lists alone; Exp2Reg deals with those.
// A Void or Jump descriptor comes back unchanged.
void Discharge2Reg(FuncState& fs, ExpDesc& e, int reg) {
    DischargeVars(fs, e);
    switch (e.k) {
    case ExpKind::Nil: fs.Nil(reg, 1); break;
    case ExpKind::Number:
        if (IsSmallInt(e.nval)) fs.CodeABC(OP_LOAD_INT, reg, static_cast<int>(e.nval), 0);
        else fs.CodeABx(OP_LOAD_CONST, reg, fs.NumberK(e.nval));
        break;
    case ExpKind::String: fs.CodeABx(OP_LOAD_CONST, reg, fs.StringK(e.sval)); break;
    case ExpKind::Constant: fs.CodeABx(OP_LOAD_CONST, reg, e.info); break;
    // The instruction was emitted with 0 as its destination, and the real register is filled in
    // now.
    case ExpKind::Relocable: fs.Instr(e.info) = SetA(fs.Instr(e.info), reg); break;
    case ExpKind::NonReloc:
        if (reg != e.info) fs.CodeABC(OP_COPY, reg, e.info, 0);
        break;
    default: return;  // Void or Jump: nothing to load
    }
    e.info = reg;
    e.k = ExpKind::NonReloc;
}

void Discharge2AnyReg(FuncState& fs, ExpDesc& e) {
    if (e.k != ExpKind::NonReloc) {
        fs.ReserveRegs(1);
        Discharge2Reg(fs, e, fs.freereg - 1);
    }
}

// Truth of a descriptor that is a literal; false for non-literals.
bool IsLiteralDesc(FuncState& fs, const ExpDesc& e, bool* truth) {
    // Nil, zero and the empty string are false. The string "0" is true, as only emptiness is
    // tested.
    switch (e.k) {
    case ExpKind::Nil: *truth = false; return true;
    case ExpKind::Number: *truth = e.nval != 0; return true;
    case ExpKind::String: *truth = !e.sval.empty(); return true;
    case ExpKind::Constant: {
        const bytecode::Constant& k = fs.f.constants[static_cast<size_t>(e.info)];
        if (k.type == bytecode::ConstantType::Nil) *truth = false;
        else if (k.type == bytecode::ConstantType::Number) *truth = k.number != 0;
        else *truth = !k.text.empty();
        return true;
    }
    default: return false;
    }
}

void InvertJump(FuncState& fs, ExpDesc& e) {
    uint32_t& i = fs.JumpControl(e.info);
    // A holds the condition of a comparison, so flipping it reverses when the jump is taken.
    i = SetA(i, GetA(i) ? 0 : 1);
}

int JumpOnCond(FuncState& fs, ExpDesc& e, int cond) {
    // The Not can be dropped only while it is the last instruction. Its line entry goes with it to
    // keep one per instruction, and the condition is inverted to make up for it.
    if (e.k == ExpKind::Relocable && e.info == fs.pc() - 1) {
        uint32_t ie = fs.Instr(e.info);
        if (GetOpcode(ie) == OP_LOGICAL_NOT) {
            fs.f.code.pop_back();  // test the operand of Not directly
            fs.f.lineInfo.pop_back();
            int b = static_cast<int>(GetB(ie));
            return fs.CondJump(OP_TEST_TRUTH, b, b, !cond);
        }
    }
    Discharge2AnyReg(fs, e);
    fs.FreeExp(e);
    return fs.CondJump(OP_TEST_TRUTH, kNoReg, e.info, cond);
}

}  // namespace

void SetReturns(FuncState& fs, ExpDesc& e, int nresults) {
    // C stores the result count plus one, so 2 results are encoded as 3.
    if (e.k == ExpKind::Call) fs.Instr(e.info) = SetC(fs.Instr(e.info), nresults + 1);
}

void SetOneRet(FuncState& fs, ExpDesc& e) {
    if (e.k == ExpKind::Call) {
        e.k = ExpKind::NonReloc;
        // The first result of a call lands in the register named by its A operand.
        e.info = static_cast<int>(GetA(fs.Instr(e.info)));
    }
}

void DischargeVars(FuncState& fs, ExpDesc& e) {
    switch (e.k) {
    case ExpKind::Local: e.k = ExpKind::NonReloc; break;
    case ExpKind::Upvalue:
        e.info = fs.CodeABC(OP_GET_UPVALUE, 0, e.info, 0);
        e.k = ExpKind::Relocable;
        break;
    case ExpKind::Global:
        e.info = fs.CodeABx(OP_GET_GLOBAL, 0, e.info);
        e.k = ExpKind::Relocable;
        break;
    case ExpKind::Indexed:
        // The key is released before the table, in reverse order of reservation, and both before
        // the load is emitted, so that its destination can reuse a register.
        fs.FreeReg(e.aux);
        fs.FreeReg(e.info);
        e.info = fs.CodeABC(OP_GET_FIELD, 0, e.info, e.aux);
        e.k = ExpKind::Relocable;
        break;
    case ExpKind::Call: SetOneRet(fs, e); break;
    default: break;
    }
}

void Exp2Reg(FuncState& fs, ExpDesc& e, int reg) {
    Discharge2Reg(fs, e, reg);
    // A comparison has no value yet; its own jump is taken when it holds, so it joins the true
    // list.
    if (e.k == ExpKind::Jump) fs.Concat(&e.t, e.info);
    if (e.HasJumps()) {
        int pf = kNoJump, pt = kNoJump;
        // Some pending jump brings no value, so explicit loads of 0 and 1 are needed. For x = a <
        // b, a false comparison falls into the load of 0, which skips the load of 1; a true one
        // jumps to the load of 1.
        if (fs.NeedValue(e.t) || fs.NeedValue(e.f)) {
            // A value already in reg must jump over the two loads, or they would overwrite it.
            int fj = (e.k == ExpKind::Jump) ? kNoJump : fs.Jump();
            pf = CodeLabel(fs, reg, 0, 1);
            pt = CodeLabel(fs, reg, 1, 0);
            fs.PatchToHere(fj);
        }
        int final = fs.GetLabel();
        // Jumps that carry a value store it in reg and go to the end; the others go to the
        // matching load.
        fs.PatchListAux(e.f, final, reg, pf);
        fs.PatchListAux(e.t, final, reg, pt);
    }
    e.f = e.t = kNoJump;
    e.info = reg;
    e.k = ExpKind::NonReloc;
}

void Exp2NextReg(FuncState& fs, ExpDesc& e) {
    DischargeVars(fs, e);
    // Releasing the expression's own temporary first lets the result take the same register.
    fs.FreeExp(e);
    fs.ReserveRegs(1);
    Exp2Reg(fs, e, fs.freereg - 1);
}

int Exp2AnyReg(FuncState& fs, ExpDesc& e) {
    DischargeVars(fs, e);
    if (e.k == ExpKind::NonReloc) {
        if (!e.HasJumps()) return e.info;
        // Registers below nactvar belong to active locals. Merging jump values there would change
        // the variable, so such a case falls through to a fresh register.
        if (e.info >= fs.nactvar) {
            Exp2Reg(fs, e, e.info);
            return e.info;
        }
    }
    Exp2NextReg(fs, e);
    return e.info;
}

void Exp2Val(FuncState& fs, ExpDesc& e) {
    if (e.HasJumps()) Exp2AnyReg(fs, e);
    else DischargeVars(fs, e);
}

// Returns either a register or a constant index offset by kRKConstantBase. A constant whose index
// exceeds kMaxIndexRK does not fit the operand and is loaded into a register instead.
int Exp2RK(FuncState& fs, ExpDesc& e) {
    Exp2Val(fs, e);
    int k = -1;
    switch (e.k) {
    case ExpKind::Nil: k = fs.NilK(); break;
    case ExpKind::Number: k = fs.NumberK(e.nval); break;
    case ExpKind::String: k = fs.StringK(e.sval); break;
    case ExpKind::Constant: k = e.info; break;
    default: break;
    }
    if (k >= 0) {
        e.k = ExpKind::Constant;
        e.info = k;
        if (k <= kMaxIndexRK) return k + kRKConstantBase;
    }
    return Exp2AnyReg(fs, e);
}

void StoreVar(FuncState& fs, const ExpDesc& var, ExpDesc& ex) {
    switch (var.k) {
    case ExpKind::Local:
        // Evaluates straight into the local's register, avoiding a copy. The temporary is released
        // up front, hence the early return past the common FreeExp.
        fs.FreeExp(ex);
        Exp2Reg(fs, ex, var.info);
        return;
    case ExpKind::Upvalue: {
        int e = Exp2AnyReg(fs, ex);
        fs.CodeABC(OP_SET_UPVALUE, e, var.info, 0);
        break;
    }
    case ExpKind::Global: {
        int e = Exp2AnyReg(fs, ex);
        fs.CodeABx(OP_SET_GLOBAL, e, var.info);
        break;
    }
    case ExpKind::Indexed: {
        // A field store accepts a constant operand, while upvalue and global stores need a
        // register.
        int e = Exp2RK(fs, ex);
        fs.CodeABC(OP_SET_FIELD, var.info, var.aux, e);
        break;
    }
    default: break;
    }
    fs.FreeExp(ex);
}

void MethodSelf(FuncState& fs, ExpDesc& e, ExpDesc& key) {
    Exp2AnyReg(fs, e);
    fs.FreeExp(e);
    int func = fs.freereg;
    fs.ReserveRegs(2);
    // The copy must come before func is written, because the object may sit in that register. With
    // the object in register 5, func is 5: the object goes to 6, then the method replaces it in 5.
    fs.CodeABC(OP_COPY, func + 1, e.info, 0);
    int k = Exp2RK(fs, key);
    fs.CodeABC(OP_GET_FIELD, func, func + 1, k);
    fs.FreeExp(key);
    e.info = func;
    e.k = ExpKind::NonReloc;
}

// The table's register stays in t.info and the key's operand goes to t.aux; the access itself is
// emitted later, by DischargeVars for a read or StoreVar for a write.
void Indexed(FuncState& fs, ExpDesc& t, ExpDesc& key) {
    t.aux = Exp2RK(fs, key);
    t.k = ExpKind::Indexed;
}

void GoIfTrue(FuncState& fs, ExpDesc& e) {
    DischargeVars(fs, e);
    int pc;
    bool truth;
    if (IsLiteralDesc(fs, e, &truth)) {
        pc = truth ? kNoJump : fs.Jump();
    } else if (e.k == ExpKind::Jump) {
        // A comparison jumps when it holds, but here the jump must leave when it does not.
        InvertJump(fs, e);
        pc = e.info;
    } else {
        pc = JumpOnCond(fs, e, 0);
    }
    // Exits taken on false wait in e.f for a later target, while pending true exits land here,
    // where the code for the true case continues.
    fs.Concat(&e.f, pc);
    fs.PatchToHere(e.t);
    e.t = kNoJump;
}

void GoIfFalse(FuncState& fs, ExpDesc& e) {
    DischargeVars(fs, e);
    int pc;
    bool truth;
    if (IsLiteralDesc(fs, e, &truth)) {
        // The mirror of GoIfTrue: a true literal always jumps and a false one needs no code at
        // all.
        pc = truth ? fs.Jump() : kNoJump;
    } else if (e.k == ExpKind::Jump) {
        pc = e.info;
    } else {
        pc = JumpOnCond(fs, e, 1);
    }
    fs.Concat(&e.t, pc);
    fs.PatchToHere(e.f);
    e.f = kNoJump;
}

void CodeNot(FuncState& fs, ExpDesc& e) {
    DischargeVars(fs, e);
    bool truth;
    if (IsLiteralDesc(fs, e, &truth)) {
        e.k = ExpKind::Number;
        e.nval = truth ? 0 : 1;
    } else if (e.k == ExpKind::Jump) {
        InvertJump(fs, e);
    } else {
        Discharge2AnyReg(fs, e);
        fs.FreeExp(e);
        e.info = fs.CodeABC(OP_LOGICAL_NOT, 0, e.info, 0);
        e.k = ExpKind::Relocable;
    }
    // Negation exchanges the true and false exits. Values carried by those jumps are the
    // operand's, not the negated result, so they are removed and Exp2Reg supplies 0 or 1.
    std::swap(e.f, e.t);
    fs.RemoveValues(e.f);
    fs.RemoveValues(e.t);
}

void CodeUnary(FuncState& fs, int op, ExpDesc& e) {
    int r = Exp2AnyReg(fs, e);
    // Freed before the result gets a register, so the result can overwrite the operand.
    fs.FreeExp(e);
    e.info = fs.CodeABC(op, 0, r, 0);
    e.k = ExpKind::Relocable;
}

void CodeArith(FuncState& fs, int op, ExpDesc& e1, ExpDesc& e2) {
    int o2 = Exp2RK(fs, e2);
    int o1 = Exp2RK(fs, e1);
    // The higher register is released first to keep stack order: with operands in 4 and 5, 5 goes
    // before 4.
    if (o1 > o2) {
        fs.FreeExp(e1);
        fs.FreeExp(e2);
    } else {
        fs.FreeExp(e2);
        fs.FreeExp(e1);
    }
    e1.info = fs.CodeABC(op, 0, o1, o2);
    e1.k = ExpKind::Relocable;
}

void CodeCompare(FuncState& fs, int op, int cond, ExpDesc& e1, ExpDesc& e2) {
    int o1 = Exp2RK(fs, e1);
    int o2 = Exp2RK(fs, e2);
    fs.FreeExp(e2);
    fs.FreeExp(e1);
    // For a > b the caller passes less-than with cond 0, and the swap yields b < a with cond 1.
    // Equality keeps cond 0, which means not equal.
    if (cond == 0 && op != OP_TEST_EQ) {  // a > b is b < a, a >= b is b <= a
        std::swap(o1, o2);
        cond = 1;
    }
    e1.info = fs.CondJump(op, cond, o1, o2);
    e1.k = ExpKind::Jump;
}

}  // namespace kal::compiler
