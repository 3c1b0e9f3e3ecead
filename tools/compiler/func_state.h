// Code generation state of one function being compiled: the record being
// filled, registers, constants, active locals and upvalues, jump lists and
// the expression descriptors that defer code until its target is known.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "bytecode/function_record.h"
#include "format/opcodes.h"
#include "runtime/error_codes.h"

namespace kal::compiler {

inline constexpr int kNoJump = -1;
inline constexpr int kNoReg = 255;
inline constexpr int kMaxLocals = 200;
inline constexpr int kMaxUpvalues = 255;
inline constexpr int kMaxIndexRK = 511 - kRKConstantBase;  // largest constant an RK operand can name

// Where the value of an expression is, or how to get it.
enum class ExpKind {
    Void,       // no value
    Nil,
    Number,     // nval
    String,     // sval (not yet in the constant table)
    Constant,   // info = constant index
    Local,      // info = register
    Upvalue,    // info = upvalue index
    Global,     // info = constant index of the name
    Indexed,    // info = table register, aux = RK of the key
    Jump,       // info = pc of the comparison's JUMP
    Relocable,  // info = pc of an instruction whose A is still to be set
    NonReloc,   // info = register holding the value
    Call,       // info = pc of the CALL
};

struct ExpDesc {
    ExpKind k = ExpKind::Void;
    int info = 0;
    int aux = 0;
    double nval = 0;
    std::string sval;
    int t = kNoJump;  // jumps taken when the expression is true
    int f = kNoJump;  // jumps taken when the expression is false

    static ExpDesc Make(ExpKind k, int info = 0) {
        ExpDesc e;
        e.k = k;
        e.info = info;
        return e;
    }
    bool HasJumps() const { return t != f; }
    bool IsMulti() const { return k == ExpKind::Call; }
};

struct BlockScope {
    BlockScope* previous = nullptr;
    int breakList = kNoJump;
    int continueList = kNoJump;
    int nactvar = 0;
    bool upval = false;      // a local of this block is captured by a closure
    bool isLoop = false;
};

struct UpvalueDesc {
    std::string name;
    bool fromLocal;  // captures a register of the enclosing function (else its upvalue)
    int index;
};

class FuncState {
public:
    FuncState(FuncState* parent, int lineDefined);

    bytecode::FunctionRecord f;
    FuncState* parent;
    BlockScope* block = nullptr;
    int nactvar = 0;
    int freereg = 0;
    int line = 0;       // line given to emitted instructions
    int highWater = 0;  // highest register count reached since ResetHighWater

    int pc() const { return static_cast<int>(f.code.size()); }
    uint32_t& Instr(int at) { return f.code[static_cast<size_t>(at)]; }
    [[noreturn]] void Fail(ErrorCode code) const;

    // emission and jump lists
    int Code(uint32_t instruction);
    int CodeABC(int op, int a, int b, int c) { return Code(EncodeABC(op, a, b, c)); }
    int CodeABx(int op, int a, int bx) { return Code(EncodeABx(op, a, bx)); }
    int Jump();
    int JumpTo(int flags);  // a label jump, patched by the caller
    int CondJump(int op, int a, int b, int c);
    void Ret(int first, int n);
    int GetLabel();
    void FixJump(int at, int dest);
    int GetJump(int at);
    uint32_t& JumpControl(int at);
    static bool IsValueTest(uint32_t instruction);
    bool NeedValue(int list);
    bool PatchTestReg(int node, int reg);
    void RemoveValues(int list);
    void PatchListAux(int list, int vtarget, int reg, int dtarget);
    void DischargeJpc();
    void PatchList(int list, int target);
    void PatchToHere(int list);
    void Concat(int* l1, int l2);
    void LoopBackTo(int op, int a, int target, int c = 0);  // AsBx loop jump
    void SetSBx(int at, int target);

    // registers
    void CheckStack(int n);
    void ReserveRegs(int n);
    void FreeReg(int reg);
    void FreeExp(const ExpDesc& e);
    void Nil(int from, int n);

    // constants
    int NumberK(double n);
    int StringK(const std::string& s);
    int NilK();

    // locals and upvalues
    // Declared, not yet active. Padding locals (uncounted) only take registers.
    void NewLocal(const std::string& name, bool counted = true);
    void ActivateLocals(int n);
    void RemoveLocals(int toLevel);
    int SearchLocal(const std::string& name) const;  // register or -1
    int SearchUpvalue(const std::string& name, bool fromLocal, int index);
    void MarkUpvalue(int level);
    const std::vector<UpvalueDesc>& upvalues() const { return upvalues_; }

    void ResetHighWater() { highWater = freereg; }

private:
    int lastTarget_ = -1;
    int jpc_ = kNoJump;
    std::vector<int> actvar_;      // indices into f.locals of the active locals
    std::vector<std::string> pending_;  // names declared, not yet active
    int uncounted_ = 0;                 // active padding locals
    std::vector<UpvalueDesc> upvalues_;
    std::unordered_map<std::string, int> stringK_;
    std::unordered_map<uint64_t, int> numberK_;
    int nilK_ = -1;
};

// Expression descriptor operations (exp_desc.cpp).
void DischargeVars(FuncState& fs, ExpDesc& e);
void Exp2Reg(FuncState& fs, ExpDesc& e, int reg);
void Exp2NextReg(FuncState& fs, ExpDesc& e);
int Exp2AnyReg(FuncState& fs, ExpDesc& e);
void Exp2Val(FuncState& fs, ExpDesc& e);
int Exp2RK(FuncState& fs, ExpDesc& e);
void StoreVar(FuncState& fs, const ExpDesc& var, ExpDesc& ex);
void SetReturns(FuncState& fs, ExpDesc& e, int nresults);  // -1: all
void SetOneRet(FuncState& fs, ExpDesc& e);
void MethodSelf(FuncState& fs, ExpDesc& e, ExpDesc& key);
void Indexed(FuncState& fs, ExpDesc& t, ExpDesc& key);
void GoIfTrue(FuncState& fs, ExpDesc& e);
void GoIfFalse(FuncState& fs, ExpDesc& e);
void CodeNot(FuncState& fs, ExpDesc& e);
void CodeUnary(FuncState& fs, int op, ExpDesc& e);
void CodeArith(FuncState& fs, int op, ExpDesc& e1, ExpDesc& e2);
void CodeCompare(FuncState& fs, int op, int cond, ExpDesc& e1, ExpDesc& e2);

}  // namespace kal::compiler
