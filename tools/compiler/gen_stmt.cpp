// Code for statements and blocks.
#include "compiler/code_generator.h"
#include "compiler/diagnostics.h"

namespace kal::compiler {

void CodeGenerator::EnterBlock(BlockScope& bl, bool isLoop) {
    bl.previous = fs_->block;
    bl.nactvar = fs_->nactvar;
    bl.isLoop = isLoop;
    fs_->block = &bl;
}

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
        SetOneRet(*fs_, e);
        StoreVar(*fs_, lhs[static_cast<size_t>(i)], e);
        --i;
    } else {
        AdjustAssign(nvars, nexps, e);
        if (nexps > nvars) fs_->freereg -= nexps - nvars;
    }
    for (; i >= 0; --i) {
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
    fs_->ActivateLocals(nvars);
}

void CodeGenerator::GenLocalFunction(const Stmt& s) {
    fs_->NewLocal(s.names[0]);
    ExpDesc var = ExpDesc::Make(ExpKind::Local, fs_->freereg);
    fs_->ReserveRegs(1);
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
            fs_->Concat(&escape, falseExit);
        }
    }
    fs_->PatchToHere(escape);
}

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
        Exp2NextReg(*fs_, e);
    }
    if (s.values.size() < 3) {
        ExpDesc one = ExpDesc::Make(ExpKind::Number);
        one.nval = 1;
        Exp2NextReg(*fs_, one);
    }
    fs_->line = s.line;
    fs_->CodeABC(OP_SUB, base, base, base + 2);  // the loop adds the step before the first round
    int prep = fs_->Jump();
    fs_->ActivateLocals(3);
    BlockScope loop;
    EnterBlock(loop, true);
    int bodyStart = fs_->GetLabel();
    GenScopedBlock(s.body);
    fs_->line = s.line;
    fs_->PatchToHere(loop.continueList);
    fs_->PatchToHere(prep);
    fs_->LoopBackTo(OP_NUM_FOR_LOOP, base, bodyStart);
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
    if (!target) fs_->Fail(s.kind == StmtKind::Break ? 1100 : 1163);
    if (upval) fs_->CodeABC(OP_CLOSE_UPVALUES, target->nactvar, 0, 0);
    int j = fs_->Jump();
    fs_->Concat(s.kind == StmtKind::Break ? &target->breakList : &target->continueList, j);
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
        first = Exp2AnyReg(*fs_, e);
    } else {
        Exp2NextReg(*fs_, e);
        first = fs_->nactvar;
    }
    fs_->Ret(first, nret);
}

void CodeGenerator::GenLabelJump(const Stmt& s) {
    if (s.kind == StmtKind::Goto) {
        // Leaving nested blocks: close what they captured.
        bool upval = false;
        int level = fs_->nactvar;
        for (BlockScope* b = fs_->block; b; b = b->previous) {
            upval = upval || b->upval;
            level = b->nactvar;
        }
        if (upval) fs_->CodeABC(OP_CLOSE_UPVALUES, level, 0, 0);
    }
    int at = fs_->JumpTo(s.kind == StmtKind::Gosub ? 2 : 0);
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

void CodeGenerator::StartZone(const Stmt& label) {
    size_t zone = zoneStarts_.size();  // index of the zone this label opens
    heights_.push_back(fs_->highWater - zoneStarts_.back());
    int floor = fs_->nactvar;
    if (plannedHeights_ && zone < plannedHeights_->size()) {
        int stacked = zoneStarts_.back() + (*plannedHeights_)[zone - 1];
        if (stacked + (*plannedHeights_)[zone] > kMaxRegisters) {
            stacked = zoneStarts_.size() > 1 ? zoneStarts_[1] : 0;  // no room: share the first label's zone
        }
        floor = std::max(floor, stacked);
    }
    int pad = floor - fs_->nactvar;
    for (int i = 0; i < pad; ++i) fs_->NewLocal("(gosub zone)", false);
    fs_->ActivateLocals(pad);
    fs_->ReserveRegs(pad);
    zoneStarts_.push_back(fs_->freereg);
    fs_->ResetHighWater();
    out_.labels.emplace_back(label.names[0], static_cast<uint32_t>(fs_->GetLabel()));
}

GeneratedCode CodeGenerator::Run(const Block& main, const std::string& sourceName) {
    FuncState fs(nullptr, 0);
    fs.f.source = sourceName;
    fs_ = &fs;
    zoneStarts_.assign(1, 0);
    fs.ResetHighWater();
    GenStatements(main);
    heights_.push_back(fs.highWater - zoneStarts_.back());
    fs.line = main.endLine;
    fs.Ret(0, 0);
    fs.RemoveLocals(0);
    for (const auto& [at, name] : labelJumps_) {
        for (const auto& [label, index] : out_.labels) {
            if (label == name) fs.FixJump(at, static_cast<int>(index));
        }
    }
    out_.main = std::move(fs.f);
    fs_ = nullptr;
    return std::move(out_);
}

GeneratedCode GenerateCode(const Block& main, const std::string& sourceName) {
    CodeGenerator measure(nullptr);
    GeneratedCode first = measure.Run(main, sourceName);
    if (first.labels.empty()) return first;
    std::vector<int> heights = measure.zoneHeights();
    CodeGenerator placed(&heights);
    return placed.Run(main, sourceName);
}

}  // namespace kal::compiler
