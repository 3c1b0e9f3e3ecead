// Statements and the block structure.
#include "compiler/diagnostics.h"
#include "compiler/fold.h"
#include "compiler/parser.h"

namespace kal::compiler {

namespace {

bool IsCloser(Tok t) {
    switch (t) {
    case Tok::EndIf: case Tok::Else: case Tok::ElseIf: case Tok::Wend: case Tok::Until: case Tok::Forever:
    case Tok::Next: case Tok::EndFunction: case Tok::EndBlock: case Tok::Case: case Tok::Default:
    case Tok::EndSwitch:
        return true;
    default:
        return false;
    }
}

Tok OpenerOf(Tok closer) {
    switch (closer) {
    case Tok::EndIf: case Tok::Else: case Tok::ElseIf: return Tok::If;
    case Tok::Wend: return Tok::While;
    case Tok::Until: case Tok::Forever: return Tok::Repeat;
    case Tok::Next: return Tok::For;
    case Tok::EndFunction: return Tok::Function;
    case Tok::EndBlock: return Tok::Block;
    default: return Tok::Switch;
    }
}

int WithoutOpenerCode(Tok closer) {
    switch (closer) {
    case Tok::EndIf: return 1012;                   // "ENDIF without IF!"
    case Tok::Else: case Tok::ElseIf: return 1011;  // "ELSE without IF!"
    case Tok::Wend: return 1021;
    case Tok::Until: return 1095;
    case Tok::Forever: return 1172;
    case Tok::Next: return 1016;
    case Tok::EndFunction: return 1097;
    case Tok::EndBlock: return 1128;
    default: return 1126;
    }
}

int WithoutCloserCode(Tok opener) {
    switch (opener) {
    case Tok::If: return 1013;  // "IF without ENDIF!"
    case Tok::While: return 1017;
    case Tok::Repeat: return 1094;
    case Tok::For: return 1015;
    case Tok::Function: return 1096;
    case Tok::Block: return 1127;
    default: return 1125;
    }
}

ExprPtr NewExpr(ExprKind kind, int line) {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->line = line;
    return e;
}

StmtPtr NewStmt(StmtKind kind, int line) {
    auto s = std::make_unique<Stmt>();
    s->kind = kind;
    s->line = line;
    return s;
}

}  // namespace

void Parser::FailUnterminated(Tok closer) const {
    const Context& current = contexts_.back();
    if (closer == Tok::Eof) FailAt(WithoutCloserCode(current.opener), current.line);
    Tok opener = OpenerOf(closer);
    if (current.opener == opener) Fail(1018);  // right block, wrong place (a second Else ...)
    for (const Context& c : contexts_) {
        if (c.opener == opener) FailAt(WithoutCloserCode(current.opener), current.line);
    }
    Fail(WithoutOpenerCode(closer));
}

void Parser::ParseBlock(Block& block, std::initializer_list<Tok> terminators) {
    EnterLevel();
    for (;;) {
        bool ends = false;
        for (Tok t : terminators) ends = ends || Check(t);
        if (ends) break;
        if (Check(Tok::Eof)) {
            if (terminators.size() == 0) break;
            FailUnterminated(Tok::Eof);
        }
        if (IsCloser(tok_.kind)) {
            if (contexts_.empty()) Fail(WithoutOpenerCode(tok_.kind));
            FailUnterminated(tok_.kind);
        }
        if (StmtPtr s = ParseStatement()) block.stmts.push_back(std::move(s));
    }
    block.endLine = tok_.line;
    LeaveLevel();
}

StmtPtr Parser::ParseStatement() {
    int line = tok_.line;
    switch (tok_.kind) {
    case Tok::If: Advance(); return ParseIf(line);
    case Tok::While: Advance(); return ParseWhile(line);
    case Tok::Repeat: Advance(); return ParseRepeat(line);
    case Tok::For: Advance(); return ParseFor(line);
    case Tok::Function:
        if (Lookahead().kind == Tok::Name) {
            Advance();
            return ParseFunctionStatement(line);
        }
        return ParseExpressionStatement();
    case Tok::Local: Advance(); return ParseLocal(line);
    case Tok::Return: Advance(); return ParseReturn(line);
    case Tok::Break: Advance(); return ParseLoopJump(line, StmtKind::Break);
    case Tok::Continue: Advance(); return ParseLoopJump(line, StmtKind::Continue);
    case Tok::Label: Advance(); return ParseLabel(line);
    case Tok::Gosub: Advance(); return ParseJumpToLabel(line, StmtKind::Gosub);
    case Tok::Goto: Advance(); return ParseJumpToLabel(line, StmtKind::Goto);
    case Tok::Block: Advance(); return ParseScopeBlock(line);
    case Tok::Switch: Advance(); return ParseSwitch(line);
    case Tok::Const: Advance(); ParseConst(line); return nullptr;
    case Tok::Directive:
        if (functionDepth_ > 0 || !contexts_.empty()) Fail(1018);
        ParseDirective();
        return nullptr;
    case Tok::Constant: Fail(1075);  // "Constants are not allowed here!"
    default: return ParseExpressionStatement();
    }
}

StmtPtr Parser::ParseIf(int line) {
    StmtPtr s = NewStmt(StmtKind::If, line);
    Clause first;
    first.line = line;
    first.cond = ParseExpr();
    bool hasThen = Accept(Tok::Then);
    if (hasThen && SameLine() && !Check(Tok::Eof)) {
        // One-line form: If cond Then statements [Else statements] [EndIf]
        ParseShortBody(first.body, line);
        s->clauses.push_back(std::move(first));
        if (SameLine() && Accept(Tok::Else)) {
            Clause other;
            other.line = prevLine_;
            ParseShortBody(other.body, line);
            s->clauses.push_back(std::move(other));
        }
        if (SameLine()) Accept(Tok::EndIf);
        return s;
    }
    contexts_.push_back({Tok::If, line});
    ParseBlock(first.body, {Tok::ElseIf, Tok::Else, Tok::EndIf});
    s->clauses.push_back(std::move(first));
    while (Check(Tok::ElseIf)) {
        Clause c;
        c.line = tok_.line;
        Advance();
        c.cond = ParseExpr();
        Accept(Tok::Then);
        ParseBlock(c.body, {Tok::ElseIf, Tok::Else, Tok::EndIf});
        s->clauses.push_back(std::move(c));
    }
    if (Check(Tok::Else)) {
        Clause c;
        c.line = tok_.line;
        Advance();
        ParseBlock(c.body, {Tok::EndIf});
        s->clauses.push_back(std::move(c));
    }
    Advance();  // EndIf
    contexts_.pop_back();
    return s;
}

void Parser::ParseShortBody(Block& block, int ifLine) {
    while (SameLine() && tok_.line == ifLine && !Check(Tok::Else) && !Check(Tok::EndIf)) {
        if (IsCloser(tok_.kind)) Fail(1271);
        if (StmtPtr st = ParseStatement()) block.stmts.push_back(std::move(st));
        if (prevLine_ != ifLine) FailAt(1271, ifLine);  // "Short IF statement must be on a single line!"
    }
    block.endLine = ifLine;
}

StmtPtr Parser::ParseWhile(int line) {
    StmtPtr s = NewStmt(StmtKind::While, line);
    s->expr = ParseExpr();
    contexts_.push_back({Tok::While, line});
    ++loopDepth_.back();
    ParseBlock(s->body, {Tok::Wend});
    Advance();
    --loopDepth_.back();
    contexts_.pop_back();
    return s;
}

StmtPtr Parser::ParseRepeat(int line) {
    StmtPtr s = NewStmt(StmtKind::Repeat, line);
    contexts_.push_back({Tok::Repeat, line});
    ++loopDepth_.back();
    ParseBlock(s->body, {Tok::Until, Tok::Forever});
    --loopDepth_.back();
    if (Accept(Tok::Forever)) {
        s->forever = true;
    } else {
        Advance();  // Until
        s->expr = ParseExpr();
    }
    contexts_.pop_back();
    return s;
}

StmtPtr Parser::ParseFor(int line) {
    std::string first = ExpectName();
    StmtPtr s;
    if (Accept(Tok::Assign)) {
        s = NewStmt(StmtKind::NumFor, line);
        s->names.push_back(first);
        s->values.push_back(ParseExpr());
        Expect(Tok::To, 1101);
        s->values.push_back(ParseExpr());
        if (Accept(Tok::Step)) s->values.push_back(ParseExpr());
    } else {
        s = NewStmt(StmtKind::GenFor, line);
        s->names.push_back(first);
        while (Accept(Tok::Comma)) s->names.push_back(ExpectName());
        if (s->names.size() > 200) Fail(1116);
        Expect(Tok::In, 1101);
        s->values = ParseExprList();
    }
    contexts_.push_back({Tok::For, line});
    ++loopDepth_.back();
    ParseBlock(s->body, {Tok::Next});
    Advance();  // Next [name]
    if (SameLine() && Check(Tok::Name)) {
        if (tok_.text != first) Fail(1016);
        Advance();
    }
    --loopDepth_.back();
    contexts_.pop_back();
    return s;
}

StmtPtr Parser::ParseFunctionStatement(int line) {
    StmtPtr s = NewStmt(StmtKind::Function, line);
    ExprPtr target = NewExpr(ExprKind::Name, tok_.line);
    target->text = ExpectName();
    bool isMethod = false;
    while (Check(Tok::Dot) || Check(Tok::Colon)) {
        isMethod = Check(Tok::Colon);
        Advance();
        ExprPtr key = NewExpr(ExprKind::String, tok_.line);
        key->text = ExpectName();
        ExprPtr idx = NewExpr(ExprKind::Index, key->line);
        idx->lhs = std::move(target);
        idx->rhs = std::move(key);
        SetDepth(*idx);
        target = std::move(idx);
        if (isMethod) break;
    }
    s->targets.push_back(std::move(target));
    s->function = ParseFunctionBody(line, isMethod);
    return s;
}

StmtPtr Parser::ParseLocal(int line) {
    if (Accept(Tok::Function)) {
        StmtPtr s = NewStmt(StmtKind::LocalFunction, line);
        s->names.push_back(ExpectName());
        s->function = ParseFunctionBody(line, false);
        return s;
    }
    StmtPtr s = NewStmt(StmtKind::Local, line);
    do {
        s->names.push_back(ExpectName());
    } while (Accept(Tok::Comma));
    if (s->names.size() > 200) Fail(1116);
    if (Accept(Tok::Assign)) s->values = ParseExprList();
    return s;
}

bool Parser::StartsExpression() const {
    switch (tok_.kind) {
    case Tok::Name: case Tok::Number: case Tok::String: case Tok::Constant: case Tok::Nil: case Tok::True:
    case Tok::False: case Tok::Function: case Tok::LParen: case Tok::LBrace: case Tok::Minus: case Tok::Not:
    case Tok::Tilde:
        return true;
    default:
        return false;
    }
}

StmtPtr Parser::ParseReturn(int line) {
    StmtPtr s = NewStmt(StmtKind::Return, line);
    if (SameLine() && StartsExpression()) {
        if (functionDepth_ == 0) Fail(1018);  // a gosub return carries no values
        s->values = ParseExprList();
    }
    return s;
}

StmtPtr Parser::ParseLoopJump(int line, StmtKind kind) {
    StmtPtr s = NewStmt(kind, line);
    if (SameLine() && Check(Tok::Number)) {
        double n = tok_.number;
        if (n < 1 || n != static_cast<int>(n)) Fail(1164);
        s->levels = static_cast<int>(n);
        Advance();
    }
    int loops = loopDepth_.back();
    if (loops == 0) FailAt(kind == StmtKind::Break ? 1100 : 1163, line);
    if (s->levels > loops) FailAt(1164, line);  // "Loop number is out of range!"
    return s;
}

StmtPtr Parser::ParseLabel(int line) {
    if (functionDepth_ > 0) Fail(1092);
    for (const Context& c : contexts_) {
        if (c.opener == Tok::For) Fail(1027);
        if (c.opener == Tok::If) Fail(1028);
        if (c.opener == Tok::While) Fail(1029);
    }
    if (!contexts_.empty()) Fail(1159);
    StmtPtr s = NewStmt(StmtKind::Label, line);
    std::string name = ExpectName();
    if (!labels_.insert(name).second) FailAt(1073, line, name);
    s->names.push_back(name);
    return s;
}

StmtPtr Parser::ParseJumpToLabel(int line, StmtKind kind) {
    if (functionDepth_ > 0) Fail(1149);
    StmtPtr s = NewStmt(kind, line);
    s->names.push_back(ExpectName());
    labelUses_.emplace_back(s->names[0], line);
    return s;
}

StmtPtr Parser::ParseScopeBlock(int line) {
    StmtPtr s = NewStmt(StmtKind::Block, line);
    contexts_.push_back({Tok::Block, line});
    ParseBlock(s->body, {Tok::EndBlock});
    Advance();
    contexts_.pop_back();
    return s;
}

StmtPtr Parser::ParseSwitch(int line) {
    StmtPtr s = NewStmt(StmtKind::Switch, line);
    s->expr = ParseExpr();
    contexts_.push_back({Tok::Switch, line});
    bool sawDefault = false;
    while (!Check(Tok::EndSwitch)) {
        if (Check(Tok::Eof)) FailUnterminated(Tok::Eof);
        Clause c;
        c.line = tok_.line;
        if (Accept(Tok::Case)) {
            if (sawDefault) Fail(1018);
            do {
                ExprPtr v = ParseExpr();
                if (v->kind != ExprKind::Number && v->kind != ExprKind::String) FailAt(1124, v->line);
                c.values.push_back(std::move(v));
            } while (Accept(Tok::Comma));
            Accept(Tok::Colon);
        } else if (Accept(Tok::Default)) {
            if (sawDefault) Fail(1018);
            sawDefault = true;
            Accept(Tok::Colon);
        } else {
            Fail(1018);  // statements before the first Case
        }
        ParseBlock(c.body, {Tok::Case, Tok::Default, Tok::EndSwitch});
        s->clauses.push_back(std::move(c));
    }
    Advance();
    contexts_.pop_back();
    return s;
}

void Parser::ParseConst(int line) {
    if (!Check(Tok::Constant)) Fail(1018);
    std::string name = tok_.text;
    double existing;
    if (userConstants_.count(name) || (constants_ && constants_->Lookup(name, &existing))) Fail(1077, name);
    Advance();
    Expect(Tok::Assign, 1062);
    ExprPtr v = ParseExpr();
    if (v->kind != ExprKind::Number && v->kind != ExprKind::String) FailAt(1024, line);
    userConstants_[name] = {v->kind, v->number, v->text};
}

StmtPtr Parser::ParseExpressionStatement() {
    int line = tok_.line;
    ExprPtr e = ParseSuffixedExpr();
    if (Check(Tok::Assign) || Check(Tok::Comma)) {
        StmtPtr s = NewStmt(StmtKind::Assign, line);
        s->targets.push_back(std::move(e));
        while (Accept(Tok::Comma)) s->targets.push_back(ParseSuffixedExpr());
        for (const ExprPtr& t : s->targets) {
            if (t->kind != ExprKind::Name && t->kind != ExprKind::Index) FailAt(1026, t->line);
        }
        if (s->targets.size() > 200) Fail(1109);
        Expect(Tok::Assign, 1062);
        s->values = ParseExprList();
        return s;
    }
    StmtPtr s = NewStmt(StmtKind::Call, line);
    if (e->kind == ExprKind::Call || e->kind == ExprKind::Method) {
        s->expr = std::move(e);
        return s;
    }
    // A name alone on its line calls it without arguments ("End").
    if ((e->kind == ExprKind::Name || e->kind == ExprKind::Index) && !SameLine()) {
        ExprPtr call = NewExpr(ExprKind::Call, e->line);
        call->lhs = std::move(e);
        SetDepth(*call);
        s->expr = std::move(call);
        return s;
    }
    if (e->kind == ExprKind::Name || e->kind == ExprKind::Index) Fail(1062);  // "Equal sign expected!"
    FailAt(1018, line);
}

}  // namespace kal::compiler
