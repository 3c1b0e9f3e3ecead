// Code for loops and the jumps out of them.
#include "compiler/code_generator.h"

#include "runtime/error_codes.h"

namespace kal::compiler {

void CodeGenerator::GenWhile(const Stmt& s) {
    int start = fs_->GetLabel();
    int exit = GenCondition(*s.expr);
    BlockScope loop;
    EnterBlock(loop, true);
    GenScopedBlock(s.body);
    fs_->line = s.line;
    fs_->PatchList(loop.continueList, start);
    fs_->PatchList(fs_->Jump(), start);
    LeaveBlock();
    fs_->PatchToHere(exit);
}

void CodeGenerator::GenRepeat(const Stmt& s) {
    int start = fs_->GetLabel();
    BlockScope loop, scope;
    EnterBlock(loop, true);
    EnterBlock(scope, false);
    GenStatements(s.body);
    fs_->line = s.body.endLine;
    fs_->PatchToHere(loop.continueList);
    if (s.forever) {
        LeaveBlock();
        fs_->PatchList(fs_->Jump(), start);
    } else {
        int again = GenCondition(*s.expr);  // jumps back while the condition is false
        if (!scope.upval) {
            LeaveBlock();
            fs_->PatchList(again, start);
        } else {
            // Body locals are captured: close them on both ways out.
            fs_->CodeABC(OP_CLOSE_UPVALUES, scope.nactvar, 0, 0);
            fs_->Concat(&loop.breakList, fs_->Jump());
            fs_->PatchToHere(again);
            LeaveBlock();
            fs_->PatchList(fs_->Jump(), start);
        }
    }
    LeaveBlock();
}

namespace {

bool IsNumberLiteral(const Expr* e) { return e && e->kind == ExprKind::Number && e->number == e->number; }

}  // namespace

// The loop instruction adds the step before it tests, so the first round is
// entered by a test of its own: the variable starts at exactly the start
// value (start - step + step is not always start). Start, limit and step are
// made numbers first (x * 1 converts nil and numeric strings as the loop
// instruction does) unless they are number literals.
void CodeGenerator::GenNumFor(const Stmt& s) {
    BlockScope outer;
    EnterBlock(outer, false);
    int base = fs_->freereg;
    fs_->NewLocal(s.names[0]);
    fs_->NewLocal("(for limit)");
    fs_->NewLocal("(for step)");
    for (const ExprPtr& v : s.values) {
        ExpDesc e;
        Gen(*v, e);
        if (!IsNumberLiteral(v.get())) {
            fs_->line = s.line;
            ExpDesc one = ExpDesc::Make(ExpKind::Number);
            one.nval = 1;
            CodeArith(*fs_, OP_MUL, e, one);
        }
        Exp2NextReg(*fs_, e);
    }
    const Expr* step = s.values.size() < 3 ? nullptr : s.values[2].get();
    if (!step) {
        ExpDesc one = ExpDesc::Make(ExpKind::Number);
        one.nval = 1;
        Exp2NextReg(*fs_, one);
    }
    fs_->line = s.line;
    int exit = kNoJump;
    auto exitUnless = [&](int op, int b, int c) { fs_->Concat(&exit, fs_->CondJump(op, 0, b, c)); };
    bool knownStep = !step || IsNumberLiteral(step);
    bool up = !step || step->number > 0;
    if (knownStep && IsNumberLiteral(s.values[0].get()) && IsNumberLiteral(s.values[1].get())) {
        double from = s.values[0]->number, to = s.values[1]->number;
        if (!(up ? from <= to : from >= to)) exit = fs_->Jump();
    } else if (knownStep) {
        if (up) exitUnless(OP_TEST_LE, base, base + 1);
        else exitUnless(OP_TEST_LE, base + 1, base);
    } else {
        ExpDesc zero = ExpDesc::Make(ExpKind::Number);
        int k0 = Exp2RK(*fs_, zero);
        int notUp = fs_->CondJump(OP_TEST_LT, 0, k0, base + 2);  // taken unless 0 < step
        exitUnless(OP_TEST_LE, base, base + 1);
        int toBody = fs_->Jump();
        fs_->PatchToHere(notUp);
        exitUnless(OP_TEST_LE, base + 2, k0);  // a NaN step runs no round
        exitUnless(OP_TEST_LE, base + 1, base);
        fs_->FreeExp(zero);
        fs_->PatchToHere(toBody);
    }
    fs_->ActivateLocals(3);
    BlockScope loop;
    EnterBlock(loop, true);
    int bodyStart = fs_->GetLabel();
    GenScopedBlock(s.body);
    fs_->line = s.line;
    fs_->PatchToHere(loop.continueList);
    // A closure that captured the loop variable keeps this round's value.
    if (outer.upval) fs_->CodeABC(OP_CLOSE_UPVALUES, base, 0, 0);
    fs_->LoopBackTo(OP_NUM_FOR_LOOP, base, bodyStart);
    fs_->PatchToHere(exit);
    LeaveBlock();
    LeaveBlock();
}

void CodeGenerator::GenGenFor(const Stmt& s) {
    BlockScope outer;
    EnterBlock(outer, false);
    int base = fs_->freereg;
    fs_->NewLocal("(for generator)");
    fs_->NewLocal("(for state)");
    for (const std::string& name : s.names) fs_->NewLocal(name);
    int nvars = 2 + static_cast<int>(s.names.size());
    ExpDesc e;
    int nexps = GenExprList(s.values, e);
    fs_->line = s.line;
    AdjustAssign(nvars, nexps, e);
    if (nexps > nvars) fs_->freereg -= nexps - nvars;
    fs_->CheckStack(3);  // the loop calls a copy of the iterator above the variables
    int prep = fs_->Code(EncodeAsBx(OP_GEN_FOR_PREP, static_cast<uint32_t>(base), 0));
    fs_->ActivateLocals(nvars);
    BlockScope loop;
    EnterBlock(loop, true);
    int bodyStart = fs_->GetLabel();
    GenScopedBlock(s.body);
    fs_->line = s.line;
    fs_->PatchToHere(loop.continueList);
    if (outer.upval) fs_->CodeABC(OP_CLOSE_UPVALUES, base + 2, 0, 0);  // as for the numeric loop
    fs_->SetSBx(prep, fs_->GetLabel());
    fs_->LoopBackTo(OP_GEN_FOR_LOOP, base, 0, static_cast<int>(s.names.size()) - 1);
    fs_->PatchList(fs_->Jump(), bodyStart);
    LeaveBlock();
    LeaveBlock();
}

void CodeGenerator::GenLoopJump(const Stmt& s) {
    bool upval = false;
    int levels = s.levels;
    BlockScope* target = nullptr;
    for (BlockScope* b = fs_->block; b; b = b->previous) {
        if (b->isLoop && --levels == 0) {
            target = b;
            break;
        }
        upval = upval || b->upval;
    }
    if (!target) fs_->Fail(s.kind == StmtKind::Break ? kErrNoLoopToBreak : kErrNoLoopToContinue);
    if (upval) fs_->CodeABC(OP_CLOSE_UPVALUES, target->nactvar, 0, 0);
    int j = fs_->Jump();
    fs_->Concat(s.kind == StmtKind::Break ? &target->breakList : &target->continueList, j);
}

}  // namespace kal::compiler
