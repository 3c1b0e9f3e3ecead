// Code for expressions.
#include "compiler/code_generator.h"

#include "runtime/error_codes.h"

namespace kal::compiler {

namespace {

// Array sizes of NEW_TABLE: m * 2^e with m below 8, encoded as e * 8 + m.
int EncodeArraySize(int x) {
    // Halving rounds up, so the encoded size is not below x. For 17, x goes to 9 and then 5 with e
    // at 2, giving 21, which stands for 5 * 4 = 20.
    int e = 0;
    while (x >= 8) {
        x = (x + 1) >> 1;
        ++e;
    }
    return (e << 3) | x;
}

// Rounds up to a power of two, so 5 entries give 3. One entry gives 1 rather than 0, which keeps 0
// for an empty hash part, and the result stops at 24.
int HashSizeLog2(int n) {
    if (n == 0) return 0;
    int c = 1;
    while ((1 << c) < n && c < 24) ++c;
    return c;
}

// Logical operators, comparisons and concatenation give -1. GenBinary handles those in its own
// cases before it gets here.
int ArithOpcode(BinOp op) {
    switch (op) {
    case BinOp::Add: return OP_ADD;
    case BinOp::Sub: return OP_SUB;
    case BinOp::Mul: return OP_MUL;
    case BinOp::Div: return OP_DIV;
    case BinOp::IntDiv: return OP_INT_DIV;
    case BinOp::Mod: return OP_MOD;
    case BinOp::Pow: return OP_POW;
    case BinOp::Shl: return OP_SHIFT_LEFT;
    case BinOp::Shr: return OP_SHIFT_RIGHT;
    case BinOp::BitAnd: return OP_BIT_AND;
    case BinOp::BitOr: return OP_BIT_OR;
    case BinOp::BitXor: return OP_BIT_XOR;
    default: return -1;
    }
}

}  // namespace

// Leaves in v a description of where the value is or how to obtain it, which need not be a
// register yet. The caller decides its destination with the Exp2 functions.
void CodeGenerator::Gen(const Expr& e, ExpDesc& v) {
    fs_->line = e.line;
    switch (e.kind) {
    case ExprKind::Nil: v = ExpDesc::Make(ExpKind::Nil); break;
    case ExprKind::Number:
        v = ExpDesc::Make(ExpKind::Number);
        v.nval = e.number;
        break;
    case ExprKind::String:
        v = ExpDesc::Make(ExpKind::String);
        v.sval = e.text;
        break;
    case ExprKind::Name: GenName(e.text, v); break;
    case ExprKind::Index: GenIndex(e, v); break;
    case ExprKind::Call:
    case ExprKind::Method: GenCall(e, v); break;
    case ExprKind::Function: GenFunction(*e.function, v); break;
    case ExprKind::Table: GenTable(e, v); break;
    case ExprKind::Binary: GenBinary(e, v); break;
    case ExprKind::Unary:
        Gen(*e.lhs, v);
        // Generating the operand moved the current line, so it is set back for the operator's own
        // instruction.
        fs_->line = e.line;
        if (e.un == UnOp::Not) CodeNot(*fs_, v);
        else CodeUnary(*fs_, e.un == UnOp::Neg ? OP_NEGATE : OP_BIT_NOT, v);
        break;
    case ExprKind::Paren:
        Gen(*e.lhs, v);
        DischargeVars(*fs_, v);  // one value only
        break;
    }
}

// Local of this function, upvalue, or global.
void CodeGenerator::GenName(const std::string& name, ExpDesc& v) {
    // Resolve outwards; each function on the way gets the upvalue.
    std::vector<FuncState*> chain;
    // The chain collects, innermost first, the functions that do not declare the name. The owner
    // is not part of it.
    FuncState* owner = nullptr;
    int reg = -1;
    for (FuncState* f = fs_; f; f = f->parent) {
        reg = f->SearchLocal(name);
        if (reg >= 0) {
            owner = f;
            break;
        }
        chain.push_back(f);
    }
    if (!owner) {
        v = ExpDesc::Make(ExpKind::Global, fs_->StringK(name));
        return;
    }
    if (owner == fs_) {
        v = ExpDesc::Make(ExpKind::Local, reg);
        return;
    }
    // The owning block has to know that one of its locals outlives a plain register, being
    // captured by a closure.
    owner->MarkUpvalue(reg);
    bool fromLocal = true;
    int index = reg;
    // Walks from the function just inside the owner down to the current one. If the variable is in
    // register 3 two levels out, the middle function captures register 3, and the inner one
    // captures the middle one's upvalue by its index.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        index = (*it)->SearchUpvalue(name, fromLocal, index);
        fromLocal = false;
    }
    v = ExpDesc::Make(ExpKind::Upvalue, index);
}

void CodeGenerator::GenIndex(const Expr& e, ExpDesc& v) {
    Gen(*e.lhs, v);
    // The table is put in a register before the key is generated, so code run for the key comes
    // after the table has been evaluated.
    Exp2AnyReg(*fs_, v);
    ExpDesc key;
    Gen(*e.rhs, key);
    fs_->line = e.line;
    Indexed(*fs_, v, key);
}

void CodeGenerator::GenCall(const Expr& e, ExpDesc& v) {
    if (e.kind == ExprKind::Method) {
        Gen(*e.lhs, v);
        ExpDesc key = ExpDesc::Make(ExpKind::String);
        key.sval = e.text;
        fs_->line = e.line;
        MethodSelf(*fs_, v, key);
    } else {
        Gen(*e.lhs, v);
        Exp2NextReg(*fs_, v);
    }
    // The callee's register. Arguments must follow it without gaps, which is why each one goes to
    // the next free register.
    int base = v.info;
    bool open = false;
    if (!e.args.empty()) {
        ExpDesc last;
        GenExprList(e.args, last);
        if (last.IsMulti()) {
            SetReturns(*fs_, last, -1);
            open = true;
        } else {
            Exp2NextReg(*fs_, last);
        }
    }
    fs_->line = e.line;
    // B counts the callee together with its arguments: with base 4 and two arguments, freereg is 7
    // and B is 3. When the last argument is itself a call, the number is not known at compile time
    // and B is 0.
    int b = open ? 0 : fs_->freereg - base;
    v = ExpDesc::Make(ExpKind::Call, fs_->CodeABC(OP_CALL, base, b, 2));
    // Argument registers are given up and one is kept for the first result. AdjustAssign relies on
    // that register when it asks for more results.
    fs_->freereg = base + 1;
}

void CodeGenerator::GenBinary(const Expr& e, ExpDesc& v) {
    Gen(*e.lhs, v);
    fs_->line = e.line;
    // The left operand must be settled before any code for the right one is emitted. And and Or
    // need their jump over the right side here, and concatenation needs its operands in
    // consecutive registers.
    switch (e.bin) {
    case BinOp::And: GoIfTrue(*fs_, v); break;
    case BinOp::Or: GoIfFalse(*fs_, v); break;
    case BinOp::Concat: Exp2NextReg(*fs_, v); break;
    default: Exp2RK(*fs_, v); break;
    }
    ExpDesc v2;
    Gen(*e.rhs, v2);
    fs_->line = e.line;
    switch (e.bin) {
    case BinOp::And:
        DischargeVars(*fs_, v2);
        // The jumps that leave on a false left operand join those of the right one, so both exits
        // are patched together. Or does the same with the true lists.
        fs_->Concat(&v2.f, v.f);
        v = v2;
        break;
    case BinOp::Or:
        DischargeVars(*fs_, v2);
        fs_->Concat(&v2.t, v.t);
        v = v2;
        break;
    case BinOp::Concat:
        Exp2Val(*fs_, v2);
        // With a, b and c in registers 3, 4 and 5, the inner instruction covers 4 to 5. Its B is
        // lowered to 3, so a single instruction joins all three. This works because the left
        // operand sits directly below the right one's registers.
        if (v2.k == ExpKind::Relocable && GetOpcode(fs_->Instr(v2.info)) == OP_CONCAT) {
            // a .. (b .. c): one CONCAT over the three registers
            fs_->FreeExp(v);
            uint32_t i = fs_->Instr(v2.info);
            fs_->Instr(v2.info) = EncodeABC(OP_CONCAT, GetA(i), static_cast<uint32_t>(v.info), GetC(i));
            v.k = ExpKind::Relocable;
            v.info = v2.info;
        } else {
            Exp2NextReg(*fs_, v2);
            CodeArith(*fs_, OP_CONCAT, v, v2);
        }
        break;
    // Three test opcodes serve six comparisons: a condition of 0 makes Ne out of EQ, Gt out of LT
    // and Ge out of LE.
    case BinOp::Eq: CodeCompare(*fs_, OP_TEST_EQ, 1, v, v2); break;
    case BinOp::Ne: CodeCompare(*fs_, OP_TEST_EQ, 0, v, v2); break;
    case BinOp::Lt: CodeCompare(*fs_, OP_TEST_LT, 1, v, v2); break;
    case BinOp::Le: CodeCompare(*fs_, OP_TEST_LE, 1, v, v2); break;
    case BinOp::Gt: CodeCompare(*fs_, OP_TEST_LT, 0, v, v2); break;
    case BinOp::Ge: CodeCompare(*fs_, OP_TEST_LE, 0, v, v2); break;
    default: CodeArith(*fs_, ArithOpcode(e.bin), v, v2); break;
    }
}

void CodeGenerator::GenTable(const Expr& e, ExpDesc& v) {
    // The sizes are zero for now, as the items have not been counted. The instruction is rewritten
    // at the end.
    int pc = fs_->CodeABC(OP_NEW_TABLE, 0, 0, 0);
    v = ExpDesc::Make(ExpKind::Relocable, pc);
    Exp2NextReg(*fs_, v);
    int t = v.info;
    int na = 0, nh = 0, tostore = 0;
    // Holds the latest positional value back until it is known whether another item follows. Only
    // a call in last place may contribute all its results.
    ExpDesc pending;
    auto flush = [&]() {
        // The operand works out to na - 1, the key of the last value in the batch, as positional
        // keys start at 0.
        fs_->CodeABx(OP_STORE_LIST, t, (na - tostore) + tostore - 1);
        tostore = 0;
        fs_->freereg = t + 1;
    };
    for (const TableItem& item : e.items) {
        if (pending.k != ExpKind::Void) {
            Exp2NextReg(*fs_, pending);
            pending.k = ExpKind::Void;
            // Storing in blocks bounds how many registers a long list occupies at once.
            if (tostore == kStoreListBlock) flush();
        }
        if (item.key) {
            ++nh;
            int saved = fs_->freereg;
            ExpDesc key, value;
            Gen(*item.key, key);
            int rk = Exp2RK(*fs_, key);
            Gen(*item.value, value);
            int rv = Exp2RK(*fs_, value);
            fs_->line = e.line;
            fs_->CodeABC(OP_SET_FIELD, t, rk, rv);
            // Releases the temporaries of the key and value, while positional values waiting below
            // them stay in place.
            fs_->freereg = saved;
        } else {
            Gen(*item.value, pending);
            ++na;
            ++tostore;
        }
    }
    fs_->line = e.line;
    if (tostore > 0) {
        if (pending.IsMulti()) {
            SetReturns(*fs_, pending, -1);
            // Here the operand is the number of values already stored, which is also the key of
            // the first one in this batch. The call is then taken out of na, because its result
            // count is unknown and cannot serve as a size hint.
            fs_->CodeABx(OP_STORE_LIST_OPEN, t, na - tostore);
            --na;
        } else {
            if (pending.k != ExpKind::Void) Exp2NextReg(*fs_, pending);
            fs_->CodeABx(OP_STORE_LIST, t, (na - tostore) + tostore - 1);
        }
    }
    fs_->freereg = t + 1;
    // Three positional values have keys 0, 1 and 2, so the array hint is 2 and one extra hash
    // entry is counted for key 0.
    int arrayHint = na > 1 ? na - 1 : 0;  // key 0 lives in the hash part
    fs_->Instr(pc) = EncodeABC(OP_NEW_TABLE, static_cast<uint32_t>(t), static_cast<uint32_t>(EncodeArraySize(arrayHint)),
                               static_cast<uint32_t>(HashSizeLog2(nh + (na > 0 ? 1 : 0))));
    v = ExpDesc::Make(ExpKind::NonReloc, t);
}

void CodeGenerator::GenFunction(const FunctionBody& body, ExpDesc& v) {
    FuncState child(fs_, body.line);
    child.line = body.line;
    FuncState* parent = fs_;
    // Generation is redirected to the child while the body is compiled, and must be pointed back
    // before the closure is emitted in the parent.
    fs_ = &child;
    for (const std::string& p : body.params) child.NewLocal(p);
    if (body.vararg) child.NewLocal("arg");  // the extra arguments, as a table
    int n = static_cast<int>(body.params.size()) + (body.vararg ? 1 : 0);
    child.ActivateLocals(n);
    // Parameters arrive in the lowest registers, so these are reserved before the body can take
    // any temporaries.
    child.ReserveRegs(child.nactvar);
    // The table of extra arguments takes a register but is not counted: one named parameter plus
    // extras gives a count of 1 and two active locals.
    child.f.parameterCount = static_cast<uint8_t>(body.params.size());
    child.f.varargFlag = body.vararg ? 1 : 0;
    GenStatements(body.body);
    child.line = body.endLine;
    // Emitted even if the body ends in a return, so control cannot run past the code. Locals are
    // removed afterwards so that their ranges include it.
    child.Ret(0, 0);
    child.RemoveLocals(0);
    fs_ = parent;
    fs_->line = body.line;
    if (fs_->f.prototypes.size() >= kMaxBx) fs_->Fail(kErrTooComplex);
    int index = static_cast<int>(fs_->f.prototypes.size());
    std::vector<UpvalueDesc> upvalues = child.upvalues();
    fs_->f.prototypes.push_back(std::move(child.f));
    v = ExpDesc::Make(ExpKind::Relocable, fs_->CodeABx(OP_MAKE_CLOSURE, 0, index));
    // One instruction per upvalue follows the closure, in index order, naming its source: COPY for
    // a register of this function, GET_UPVALUE for one of its own upvalues. The descriptor still
    // points at MAKE_CLOSURE, whose A is set later.
    for (const UpvalueDesc& u : upvalues) fs_->CodeABC(u.fromLocal ? OP_COPY : OP_GET_UPVALUE, 0, u.index, 0);
}

// The list must not be empty. The last expression is left undischarged so the caller can choose
// how many results a call there gives.
int CodeGenerator::GenExprList(const std::vector<ExprPtr>& list, ExpDesc& last) {
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        ExpDesc e;
        Gen(*list[i], e);
        Exp2NextReg(*fs_, e);
    }
    Gen(*list.back(), last);
    return static_cast<int>(list.size());
}

void CodeGenerator::AdjustAssign(int nvars, int nexps, ExpDesc& e) {
    int extra = nvars - nexps;
    if (e.IsMulti()) {
        // The call itself counts as one expression, so three variables and one call ask for 3
        // results. One of those registers is already reserved, hence extra - 1 below. With surplus
        // expressions the request is clamped to 0.
        ++extra;
        if (extra < 0) extra = 0;
        SetReturns(*fs_, e, extra);
        if (extra > 1) fs_->ReserveRegs(extra - 1);
    } else {
        if (e.k != ExpKind::Void) Exp2NextReg(*fs_, e);
        // Variables without an expression get nil in freshly reserved registers. Surplus
        // expressions are still evaluated, and their registers are left for the caller to release.
        if (extra > 0) {
            int reg = fs_->freereg;
            fs_->ReserveRegs(extra);
            fs_->Nil(reg, extra);
        }
    }
}

}  // namespace kal::compiler
