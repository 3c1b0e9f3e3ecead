// Code for statements and blocks.
#include "compiler/code_generator.h"

namespace kal::compiler {

// The caller owns bl, and the chain through fs_->block only points at it, so LeaveBlock must run
// before bl goes out of scope. The saved nactvar marks where this block's locals begin.
void CodeGenerator::EnterBlock(BlockScope& bl, bool isLoop) {
    bl.previous = fs_->block;
    bl.nactvar = fs_->nactvar;
    bl.isLoop = isLoop;
    fs_->block = &bl;
}

// Drops the locals added since EnterBlock and closes captured ones from the saved nactvar up. The
// break list is patched last, so a break lands after that close instruction; GenLoopJump therefore
// emits its own close when it leaves blocks with captured locals.
void CodeGenerator::LeaveBlock() {
    BlockScope* bl = fs_->block;
    fs_->block = bl->previous;
    fs_->RemoveLocals(bl->nactvar);
    if (bl->upval) fs_->CodeABC(OP_CLOSE_UPVALUES, bl->nactvar, 0, 0);
    fs_->freereg = fs_->nactvar;
    fs_->PatchToHere(bl->breakList);
}

void CodeGenerator::GenStatements(const Block& block) {
    for (const StmtPtr& s : block.stmts) {
        GenStatement(*s);
        // Temporaries end with their statement; only the registers of active locals stay reserved.
        fs_->freereg = fs_->nactvar;
    }
}

void CodeGenerator::GenScopedBlock(const Block& block) {
    BlockScope bl;
    EnterBlock(bl, false);
    GenStatements(block);
    fs_->line = block.endLine;
    LeaveBlock();
}

// Code emitted next runs when the condition is true. The returned jump list is taken on false, and
// the caller has to patch it.
int CodeGenerator::GenCondition(const Expr& e) {
    ExpDesc v;
    Gen(e, v);
    GoIfTrue(*fs_, v);
    return v.f;
}

void CodeGenerator::GenStatement(const Stmt& s) {
    fs_->line = s.line;
    switch (s.kind) {
    case StmtKind::Call: {
        ExpDesc v;
        Gen(*s.expr, v);
        // Gen leaves the call's instruction index in v.info, so the result count is rewritten in
        // place while A and B are kept.
        uint32_t& call = fs_->Instr(v.info);
        call = EncodeABC(OP_CALL, GetA(call), GetB(call), 1);  // no results wanted
        break;
    }
    case StmtKind::Assign: GenAssign(s); break;
    case StmtKind::Local: GenLocal(s); break;
    case StmtKind::LocalFunction: GenLocalFunction(s); break;
    case StmtKind::Function: GenFunctionStatement(s); break;
    case StmtKind::If: GenIf(s); break;
    case StmtKind::While: GenWhile(s); break;
    case StmtKind::Repeat: GenRepeat(s); break;
    case StmtKind::NumFor: GenNumFor(s); break;
    case StmtKind::GenFor: GenGenFor(s); break;
    case StmtKind::Break:
    case StmtKind::Continue: GenLoopJump(s); break;
    case StmtKind::Return: GenReturn(s); break;
    case StmtKind::Label: StartZone(s); break;
    case StmtKind::Gosub:
    case StmtKind::Goto: GenLabelJump(s); break;
    case StmtKind::Block: GenScopedBlock(s.body); break;
    case StmtKind::Switch: GenSwitch(s); break;
    }
}

// Resolves the targets left to right, then the values, and stores right to left.
void CodeGenerator::GenAssign(const Stmt& s) {
    std::vector<ExpDesc> lhs;
    for (const ExprPtr& target : s.targets) {
        ExpDesc v;
        if (target->kind == ExprKind::Name) GenName(target->text, v);
        else GenIndex(*target, v);
        if (v.k == ExpKind::Local) {
            // A table or key register of an earlier target that this
            // assignment overwrites first: keep a copy of the old value.
            int extra = fs_->freereg;
            bool conflict = false;
            for (ExpDesc& prev : lhs) {
                if (prev.k != ExpKind::Indexed) continue;
                // With an earlier target of info 0 and aux 1, a local in register 1 and freereg 2,
                // aux becomes 2 and register 1 is copied there. One copy serves every match.
                if (prev.info == v.info) {
                    conflict = true;
                    prev.info = extra;
                }
                if (prev.aux == v.info) {
                    conflict = true;
                    prev.aux = extra;
                }
            }
            if (conflict) {
                fs_->CodeABC(OP_COPY, fs_->freereg, v.info, 0);
                fs_->ReserveRegs(1);
            }
        }
        lhs.push_back(v);
    }
    fs_->line = s.line;
    int nvars = static_cast<int>(lhs.size());
    ExpDesc e;
    int nexps = GenExprList(s.values, e);
    fs_->line = s.line;
    int i = nvars - 1;
    if (nexps == nvars) {
        // With equal counts the last value is stored straight from e, after a multi-value
        // expression is cut to one result.
        SetOneRet(*fs_, e);
        StoreVar(*fs_, lhs[static_cast<size_t>(i)], e);
        --i;
    } else {
        AdjustAssign(nvars, nexps, e);
        // Three values for two variables lower freereg by one, which leaves the second value on
        // top for the loop below.
        if (nexps > nvars) fs_->freereg -= nexps - nvars;
    }
    for (; i >= 0; --i) {
        // The source is the top register each time, so the loop relies on StoreVar releasing it to
        // reach the value before.
        ExpDesc src = ExpDesc::Make(ExpKind::NonReloc, fs_->freereg - 1);
        StoreVar(*fs_, lhs[static_cast<size_t>(i)], src);
    }
}

void CodeGenerator::GenLocal(const Stmt& s) {
    for (const std::string& name : s.names) fs_->NewLocal(name);
    int nvars = static_cast<int>(s.names.size());
    ExpDesc e;
    int nexps = 0;
    if (!s.values.empty()) nexps = GenExprList(s.values, e);
    fs_->line = s.line;
    AdjustAssign(nvars, nexps, e);
    if (nexps > nvars) fs_->freereg -= nexps - nvars;
    // Activated only after the values, so the initializer in "Local x = x" still sees an outer x.
    // The value registers themselves become the locals.
    fs_->ActivateLocals(nvars);
}

void CodeGenerator::GenLocalFunction(const Stmt& s) {
    fs_->NewLocal(s.names[0]);
    ExpDesc var = ExpDesc::Make(ExpKind::Local, fs_->freereg);
    fs_->ReserveRegs(1);
    // Activated before the body is generated, unlike in GenLocal, so the function can call itself
    // by name.
    fs_->ActivateLocals(1);
    ExpDesc b;
    GenFunction(*s.function, b);
    StoreVar(*fs_, var, b);
}

void CodeGenerator::GenFunctionStatement(const Stmt& s) {
    const Expr& target = *s.targets[0];
    ExpDesc var;
    if (target.kind == ExprKind::Name) GenName(target.text, var);
    else GenIndex(target, var);
    ExpDesc b;
    GenFunction(*s.function, b);
    fs_->line = s.line;
    StoreVar(*fs_, var, b);
}

void CodeGenerator::GenIf(const Stmt& s) {
    int escape = kNoJump;
    for (size_t i = 0; i < s.clauses.size(); ++i) {
        const Clause& c = s.clauses[i];
        fs_->line = c.line;
        if (!c.cond) {
            GenScopedBlock(c.body);
            break;
        }
        int falseExit = GenCondition(*c.cond);
        GenScopedBlock(c.body);
        if (i + 1 < s.clauses.size()) {
            fs_->Concat(&escape, fs_->Jump());
            fs_->PatchToHere(falseExit);
        } else {
            // The last clause needs no jump after its body; its false exit joins the jumps that
            // earlier bodies make to the end.
            fs_->Concat(&escape, falseExit);
        }
    }
    fs_->PatchToHere(escape);
}

void CodeGenerator::GenReturn(const Stmt& s) {
    if (!fs_->parent) {
        fs_->CodeABC(OP_RETURN, 0, 1, 1);  // gosub return
        return;
    }
    if (s.values.empty()) {
        fs_->Ret(0, 0);
        return;
    }
    ExpDesc e;
    int nret = GenExprList(s.values, e);
    fs_->line = s.line;
    int first;
    if (e.IsMulti()) {
        SetReturns(*fs_, e, -1);
        if (nret == 1) {
            uint32_t& call = fs_->Instr(e.info);
            call = EncodeABC(OP_TAIL_CALL, GetA(call), GetB(call), GetC(call));
        }
        first = fs_->nactvar;
        nret = -1;
    } else if (nret == 1) {
        // A single value may be returned from the register it already occupies, such as a local's.
        first = Exp2AnyReg(*fs_, e);
    } else {
        // Several values must sit in consecutive registers above the locals: with two active
        // locals, two values use registers 2 and 3, and first is 2.
        Exp2NextReg(*fs_, e);
        first = fs_->nactvar;
    }
    fs_->Ret(first, nret);
}

void CodeGenerator::GenLabelJump(const Stmt& s) {
    if (s.kind == StmtKind::Goto) {
        // Leaving nested blocks: close what they captured.
        bool upval = false;
        // The walk ends at the outermost open block, so one close from its nactvar covers all the
        // nested ones.
        int level = fs_->nactvar;
        for (BlockScope* b = fs_->block; b; b = b->previous) {
            upval = upval || b->upval;
            level = b->nactvar;
        }
        if (upval) fs_->CodeABC(OP_CLOSE_UPVALUES, level, 0, 0);
    }
    int at = fs_->JumpTo(s.kind == StmtKind::Gosub ? kJumpGosub : 0);
    // The target is not known here; the jump is recorded with its label name to be resolved later.
    labelJumps_.emplace_back(at, s.names[0]);
}

void CodeGenerator::GenSwitch(const Stmt& s) {
    BlockScope outer;
    EnterBlock(outer, false);
    fs_->NewLocal("(switch)");
    ExpDesc subject;
    Gen(*s.expr, subject);
    Exp2NextReg(*fs_, subject);
    int reg = subject.info;
    // An active local keeps the subject's register reserved while the clause bodies reset freereg
    // to nactvar.
    fs_->ActivateLocals(1);
    int escape = kNoJump;
    for (const Clause& c : s.clauses) {
        fs_->line = c.line;
        if (c.values.empty()) {
            GenScopedBlock(c.body);
            continue;
        }
        int matched = kNoJump;
        for (const ExprPtr& value : c.values) {
            ExpDesc v;
            Gen(*value, v);
            int rk = Exp2RK(*fs_, v);
            // Jumps to the body on a match; otherwise the next value is tested, and after the last
            // one the jump below leads to the next clause.
            fs_->Concat(&matched, fs_->CondJump(OP_TEST_EQ, 1, reg, rk));
            fs_->FreeExp(v);
        }
        int next = fs_->Jump();
        fs_->PatchToHere(matched);
        GenScopedBlock(c.body);
        fs_->Concat(&escape, fs_->Jump());
        fs_->PatchToHere(next);
    }
    fs_->PatchToHere(escape);
    fs_->line = s.line;
    LeaveBlock();
}

}  // namespace kal::compiler
