/*
 * Builds the code, line table and constants of one function while handing out its registers.
 * Unresolved jumps form linked lists inside the code itself, the offset of each jump leading to
 * the next until kNoJump. Jumps aimed at the next instruction wait in jpc_, and Code resolves them
 * as it emits. Registers behave as a stack, with active locals below nactvar and temporaries above
 * them up to freereg, so temporaries are released in reverse order. Exceeding a limit ends in
 * Fail, which throws.
 */
#include "compiler/func_state.h"

#include <cstring>

#include "compiler/diagnostics.h"

namespace kal::compiler {

FuncState::FuncState(FuncState* parentState, int lineDefined) : parent(parentState) {
    f.lineDefined = lineDefined;
    f.registerCount = 2;
}

void FuncState::Fail(ErrorCode code) const { throw CompileFailure(code, line); }

int FuncState::Code(uint32_t instruction) {
    // Must run before the push, while pc() is still the index of the instruction being added. The
    // caller sets line beforehand, as it is recorded alongside.
    DischargeJpc();
    f.code.push_back(instruction);
    f.lineInfo.push_back(line);
    return pc() - 1;
}

int FuncState::Jump() {
    // The waiting jumps are taken out before Code can aim them at this jump. They join its list
    // instead and go straight to its final destination, saving a jump to a jump.
    int pending = jpc_;
    jpc_ = kNoJump;
    int j = Code(EncodeJump(kNoJump));
    Concat(&j, pending);
    return j;
}

int FuncState::JumpTo(int flags) { return Code(EncodeJump(0, static_cast<uint32_t>(flags))); }

// The test and its jump must stay adjacent, because JumpControl finds the test by looking one
// instruction back from the jump.
int FuncState::CondJump(int op, int a, int b, int c) {
    CodeABC(op, a, b, c);
    return Jump();
}

void FuncState::Ret(int first, int n) { CodeABC(OP_RETURN, first, n + 1, 0); }

int FuncState::GetLabel() {
    // Records that a jump may land here, which stops Nil from merging into the instruction before.
    lastTarget_ = pc();
    return pc();
}

void FuncState::FixJump(int at, int dest) {
    // Offsets count from the instruction after the jump: from 10 to 15 is 4. An offset of -1 would
    // read back as the end of a list, so a jump cannot target itself.
    int offset = dest - (at + 1);
    if (offset < -kSJBias || offset > kSJBias + 1) Fail(kErrControlStructureTooLong);  // "Control structure too long!"
    Instr(at) = EncodeJump(offset, GetJumpFlags(Instr(at)));
}

int FuncState::GetJump(int at) {
    int offset = GetSJ(Instr(at));
    return offset == kNoJump ? kNoJump : at + 1 + offset;
}

// The reference points into the code vector and is invalid once another instruction is emitted.
uint32_t& FuncState::JumpControl(int at) {
    if (at >= 1) {
        uint32_t op = GetOpcode(Instr(at - 1));
        if (op < kOpcodeCount && OpcodeHas(op, kModeTest)) return Instr(at - 1);
    }
    return Instr(at);
}

// A TEST_TRUTH whose A is still kNoReg may yield its operand as the value
// of the expression (A is set when the list is patched); one with A = B only
// tests (copying its operand onto itself), like any comparison.
bool FuncState::IsValueTest(uint32_t i) { return GetOpcode(i) == OP_TEST_TRUTH && GetA(i) == kNoReg; }

// True when some jump in the list comes from a test that leaves no operand to use as the value,
// such as a comparison.
bool FuncState::NeedValue(int list) {
    for (; list != kNoJump; list = GetJump(list)) {
        if (!IsValueTest(JumpControl(list))) return true;
    }
    return false;
}

bool FuncState::PatchTestReg(int node, int reg) {
    uint32_t& i = JumpControl(node);
    if (!IsValueTest(i)) return false;
    // With no register wanted, or when the operand is already in it, A is set to B and the
    // instruction merely tests. Otherwise A names the register that receives the operand.
    uint32_t a = (reg != kNoReg && static_cast<uint32_t>(reg) != GetB(i)) ? static_cast<uint32_t>(reg) : GetB(i);
    i = EncodeABC(OP_TEST_TRUTH, a, GetB(i), GetC(i));
    return true;
}

// Once A equals B these tests no longer count as value tests, so a later PatchListAux sends their
// jumps to dtarget.
void FuncState::RemoveValues(int list) {
    for (; list != kNoJump; list = GetJump(list)) {
        uint32_t& i = JumpControl(list);
        if (IsValueTest(i)) i = EncodeABC(OP_TEST_TRUTH, GetB(i), GetB(i), GetC(i));
    }
}

void FuncState::PatchListAux(int list, int vtarget, int reg, int dtarget) {
    while (list != kNoJump) {
        // The link is read first because FixJump overwrites the offset that holds it.
        int next = GetJump(list);
        if (PatchTestReg(list, reg)) FixJump(list, vtarget);
        else FixJump(list, dtarget);
        list = next;
    }
}

void FuncState::DischargeJpc() {
    int list = jpc_;
    jpc_ = kNoJump;
    PatchListAux(list, pc(), kNoReg, pc());
}

void FuncState::PatchList(int list, int target) {
    if (target == pc()) PatchToHere(list);
    else PatchListAux(list, target, kNoReg, target);
}

void FuncState::PatchToHere(int list) {
    GetLabel();
    // Nothing is patched yet. The list waits in jpc_ so that, if a plain jump comes next, Jump can
    // absorb it.
    Concat(&jpc_, list);
}

void FuncState::Concat(int* l1, int l2) {
    if (l2 == kNoJump) return;
    if (*l1 == kNoJump) {
        *l1 = l2;
        return;
    }
    int list = *l1;
    // The second list is hung on the tail of the first, so the head in l1 stays valid. The link is
    // an ordinary offset and obeys the same range limit.
    int next;
    while ((next = GetJump(list)) != kNoJump) list = next;
    FixJump(list, l2);
}

void FuncState::SetSBx(int at, int target) {
    int offset = target - (at + 1);
    if (offset < -kSBxBias || offset > kSBxBias + 1) Fail(kErrControlStructureTooLong);
    uint32_t i = Instr(at);
    Instr(at) = EncodeAsBx(GetOpcode(i), GetA(i), offset);
}

void FuncState::LoopBackTo(int op, int a, int target, int c) {
    if (op == OP_GEN_FOR_LOOP) {
        CodeABC(op, a, 0, c);
        return;
    }
    int at = Code(EncodeAsBx(static_cast<uint32_t>(op), static_cast<uint32_t>(a), 0));
    SetSBx(at, target);
}

void FuncState::CheckStack(int n) {
    int newStack = freereg + n;
    if (newStack > highWater) highWater = newStack;
    if (newStack > f.registerCount) {
        // The limit is tested before the count is narrowed to eight bits. The recorded count grows
        // but does not shrink when registers are freed.
        if (newStack > kMaxRegisters) Fail(kErrTooComplex);  // "Expression or function too complex!"
        f.registerCount = static_cast<uint8_t>(newStack);
    }
}

void FuncState::ReserveRegs(int n) {
    CheckStack(n);
    freereg += n;
}

void FuncState::FreeReg(int reg) {
    // Constants and active locals are not temporaries and are left alone. The register itself is
    // not compared with the top, so the caller must free the latest one first.
    if (reg < kRKConstantBase && reg >= nactvar) --freereg;
}

void FuncState::FreeExp(const ExpDesc& e) {
    if (e.k == ExpKind::NonReloc) FreeReg(e.info);
}

void FuncState::Nil(int from, int n) {
    if (pc() > lastTarget_) {  // no jump lands here
        if (pc() == 0) {
            if (from >= nactvar) return;  // a call starts with its registers nil
        } else {
            uint32_t& previous = Instr(pc() - 1);
            if (GetOpcode(previous) == OP_LOAD_NILS) {
                int pfrom = static_cast<int>(GetA(previous));
                int pto = static_cast<int>(GetB(previous));
                // Adjoining or overlapping ranges are merged: after nils in 3 to 5, a request for
                // 6 and 7 widens the instruction to 3 to 7. A gap would wipe a live register, so
                // it gets its own instruction.
                if (pfrom <= from && from <= pto + 1) {
                    if (from + n - 1 > pto) previous = EncodeABC(OP_LOAD_NILS, pfrom, from + n - 1, 0);
                    return;
                }
            }
        }
    }
    CodeABC(OP_LOAD_NILS, from, from + n - 1, 0);
}

int FuncState::NumberK(double n) {
    uint64_t bits;
    // Keyed by bit pattern, so 0.0 and -0.0 get separate constants although they compare equal,
    // and a NaN can find its own entry again.
    std::memcpy(&bits, &n, sizeof bits);
    auto it = numberK_.find(bits);
    if (it != numberK_.end()) return it->second;
    if (f.constants.size() >= kMaxBx) Fail(kErrConstantTableOverflow);  // "Constant table overflow!"
    int index = static_cast<int>(f.constants.size());
    f.constants.push_back(bytecode::Constant::Num(n));
    numberK_[bits] = index;
    return index;
}

int FuncState::StringK(const std::string& s) {
    auto it = stringK_.find(s);
    if (it != stringK_.end()) return it->second;
    if (f.constants.size() >= kMaxBx) Fail(kErrConstantTableOverflow);
    int index = static_cast<int>(f.constants.size());
    f.constants.push_back(bytecode::Constant::Str(s));
    stringK_[s] = index;
    return index;
}

int FuncState::NilK() {
    if (nilK_ < 0) {
        if (f.constants.size() >= kMaxBx) Fail(kErrConstantTableOverflow);
        nilK_ = static_cast<int>(f.constants.size());
        f.constants.push_back(bytecode::Constant::Nil());
    }
    return nilK_;
}

// SearchLocal does not see the name until ActivateLocals runs, so an initializer compiled in
// between still resolves to an outer variable of that name.
void FuncState::NewLocal(const std::string& name, bool counted) {
    pending_.push_back(name);
    if (!counted) {
        ++uncounted_;
    } else if (nactvar - uncounted_ + static_cast<int>(pending_.size()) > kMaxLocals) {
        Fail(kErrTooManyLocals);  // "Too many local variables!"
    }
}

// Takes the oldest n pending names, and n must not exceed their number. Each local's register is
// its position in actvar_, so the values must already sit in the registers from the old nactvar
// upwards.
void FuncState::ActivateLocals(int n) {
    for (int i = 0; i < n; ++i) {
        bytecode::LocalVar v;
        v.name = pending_[static_cast<size_t>(i)];
        v.firstInstruction = pc();
        actvar_.push_back(static_cast<int>(f.locals.size()));
        f.locals.push_back(std::move(v));
    }
    pending_.erase(pending_.begin(), pending_.begin() + n);
    nactvar += n;
}

void FuncState::RemoveLocals(int toLevel) {
    while (nactvar > toLevel) {
        f.locals[static_cast<size_t>(actvar_.back())].endInstruction = pc();
        actvar_.pop_back();
        --nactvar;
    }
}

int FuncState::SearchLocal(const std::string& name) const {
    // Searching from the newest local makes an inner declaration hide an outer one of the same
    // name.
    for (int i = nactvar - 1; i >= 0; --i) {
        if (f.locals[static_cast<size_t>(actvar_[static_cast<size_t>(i)])].name == name) return i;
    }
    return -1;
}

int FuncState::SearchUpvalue(const std::string& name, bool fromLocal, int index) {
    for (size_t i = 0; i < upvalues_.size(); ++i) {
        // Matched by source rather than by name, since two different captured variables may share
        // a name.
        if (upvalues_[i].fromLocal == fromLocal && upvalues_[i].index == index) return static_cast<int>(i);
    }
    if (upvalues_.size() >= kMaxUpvalues) Fail(kErrTooManyUpvalues);  // "Too many upvalues!"
    upvalues_.push_back({name, fromLocal, index});
    f.upvalueNames.push_back(name);
    f.upvalueCount = static_cast<uint8_t>(upvalues_.size());
    return static_cast<int>(upvalues_.size() - 1);
}

// Finds the innermost block whose nactvar is not above the register. With blocks at 4 and 1,
// register 2 marks the second.
void FuncState::MarkUpvalue(int level) {
    BlockScope* bl = block;
    while (bl && bl->nactvar > level) bl = bl->previous;
    if (bl) bl->upval = true;
}

}  // namespace kal::compiler
