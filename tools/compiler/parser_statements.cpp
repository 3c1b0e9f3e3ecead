// Statements other than blocks: declarations, assignments and calls,
// returns, loop jumps, labels and constants.
#include <cmath>

#include "compiler/diagnostics.h"
#include "compiler/fold.h"
#include "compiler/parser.h"

namespace kal::compiler {

namespace {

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

// The token's kind picks the parser, and a keyword is consumed before the call, so its helper
// starts on the token after it and gets its line as an argument. Const and directives yield no
// node and return nullptr, which the caller must accept as no statement.
StmtPtr Parser::ParseStatement() {
    int line = tok_.line;
    switch (tok_.kind) {
    case Tok::If: Advance(); return ParseIf(line);
    case Tok::While: Advance(); return ParseWhile(line);
    case Tok::Repeat: Advance(); return ParseRepeat(line);
    case Tok::For: Advance(); return ParseFor(line);
    case Tok::Function:
        // Looks ahead without consuming: when no name follows, ParseExpressionStatement needs
        // Function to be still the current token.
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
        if (functionDepth_ > 0 || !contexts_.empty()) Fail(kErrSyntax);
        ParseDirective();
        return nullptr;
    case Tok::Constant: Fail(kErrConstantNotAllowed);  // "Constants are not allowed here!"
    default: return ParseExpressionStatement();
    }
}

StmtPtr Parser::ParseFunctionStatement(int line) {
    StmtPtr s = NewStmt(StmtKind::Function, line);
    ExprPtr target = NewExpr(ExprKind::Name, tok_.line);
    target->text = ExpectName();
    bool isMethod = false;
    // Each round wraps the target so far in one more Index node: a.b:c becomes Index(Index(a,
    // "b"), "c") with isMethod true. A colon ends the path, so a dot after the method name is not
    // taken as part of it.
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
    if (s->names.size() > 200) Fail(kErrTooManyLocals);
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
    // Values count only when they start on the line of Return. Without the SameLine test, a bare
    // Return followed by "x = 1" on the next line would take x as its value.
    if (SameLine() && StartsExpression()) {
        if (functionDepth_ == 0) Fail(kErrSyntax);  // a gosub return carries no values
        s->values = ParseExprList();
    }
    return s;
}

StmtPtr Parser::ParseLoopJump(int line, StmtKind kind) {
    StmtPtr s = NewStmt(kind, line);
    if (SameLine() && Check(Tok::Number)) {
        double n = tok_.number;
        // Written as a negated range so that a NaN fails too; 2.5 passes the range but fails the
        // floor test.
        if (!(n >= 1 && n <= kMaxSyntaxLevels) || n != std::floor(n)) Fail(kErrLoopNumberRange);  // checked before the cast
        s->levels = static_cast<int>(n);
        Advance();
    }
    // The top entry counts the loops a jump here may leave, and the stack must not be empty. With
    // a count of two, Break 2 passes and Break 3 fails. Zero loops is tested first, so Break 2
    // outside a loop reports the missing loop, not the number.
    int loops = loopDepth_.back();
    if (loops == 0) FailAt(kind == StmtKind::Break ? kErrNoLoopToBreak : kErrNoLoopToContinue, line);
    if (s->levels > loops) FailAt(kErrLoopNumberRange, line);  // "Loop number is out of range!"
    return s;
}

// Labels are accepted only in main code with no block open. The contexts are searched from the
// front for a For, If or While, which have their own messages; when other blocks are open and none
// of those is, the general message is used.
StmtPtr Parser::ParseLabel(int line) {
    if (functionDepth_ > 0) Fail(kErrLabelInFunction);
    for (const Context& c : contexts_) {
        if (c.opener == Tok::For) Fail(kErrLabelInFor);
        if (c.opener == Tok::If) Fail(kErrLabelInIf);
        if (c.opener == Tok::While) Fail(kErrLabelInWhile);
    }
    if (!contexts_.empty()) Fail(kErrLabelOutsideMain);
    StmtPtr s = NewStmt(StmtKind::Label, line);
    std::string name = ExpectLabelName();
    if (!labels_.insert(name).second) FailAt(kErrLabelDefinedTwice, line, name);
    s->names.push_back(name);
    return s;
}

// A label name, bare or in parentheses: "Label start", "Gosub(start)".
std::string Parser::ExpectLabelName() {
    bool paren = Accept(Tok::LParen);
    std::string name = ExpectName();
    if (paren && !Accept(Tok::RParen)) Fail(kErrClosingBracketExpected);
    return name;
}

StmtPtr Parser::ParseJumpToLabel(int line, StmtKind kind) {
    if (functionDepth_ > 0) Fail(kErrGotoInFunction);
    StmtPtr s = NewStmt(kind, line);
    s->names.push_back(ExpectLabelName());
    // The label may be defined further down, so its existence is not tested here; the name and
    // line are recorded instead.
    labelUses_.emplace_back(s->names[0], line);
    return s;
}

// The name goes into userConstants_ last, after its value has been parsed and accepted, so a
// failed declaration adds nothing. It may repeat neither an earlier Const nor a name the resolver
// knows; constants_ may be null, which skips the second test.
void Parser::ParseConst(int line) {
    if (!Check(Tok::Constant)) Fail(kErrSyntax);
    std::string name = tok_.text;
    double existing;
    if (userConstants_.count(name) || (constants_ && constants_->Lookup(name, &existing))) Fail(kErrConstantDeclaredTwice, name);
    Advance();
    Expect(Tok::Assign, kErrEqualSignExpected);
    ExprPtr v = ParseExpr();
    if (IsOverlongConcat(*v))
        FailAt(kErrInternalLimit, line, {}, "a constant string longer than " + std::to_string(kMaxFoldedString) + " bytes");
    if (v->kind != ExprKind::Number && v->kind != ExprKind::String) FailAt(kErrValueExpected, line);
    userConstants_[name] = {v->kind, v->number, v->text};
}

// Parses one suffixed expression first and lets what follows decide: an equal sign or a comma
// makes it the first target of an assignment, otherwise it must be a call or something that can be
// called without arguments.
StmtPtr Parser::ParseExpressionStatement() {
    int line = tok_.line;
    ExprPtr e = ParseSuffixedExpr();
    if (Check(Tok::Assign) || Check(Tok::Comma)) {
        StmtPtr s = NewStmt(StmtKind::Assign, line);
        s->targets.push_back(std::move(e));
        while (Accept(Tok::Comma)) s->targets.push_back(ParseSuffixedExpr());
        // A call cannot be assigned to: "f() = 1" gets this far as a target and is turned down
        // here, with the line of that target.
        for (const ExprPtr& t : s->targets) {
            if (t->kind != ExprKind::Name && t->kind != ExprKind::Index) FailAt(kErrVariableExpected, t->line);
        }
        if (s->targets.size() > 200) Fail(kErrTooManySyntaxLevels);
        Expect(Tok::Assign, kErrEqualSignExpected);
        s->values = ParseExprList();
        return s;
    }
    StmtPtr s = NewStmt(StmtKind::Call, line);
    if (e->kind == ExprKind::Call || e->kind == ExprKind::Method) {
        s->expr = std::move(e);
        return s;
    }
    // A name alone on its line calls it without arguments ("End"); so does
    // a name right before a block's closer ("If x Then End Else ...").
    if ((e->kind == ExprKind::Name || e->kind == ExprKind::Index) && (!SameLine() || IsBlockCloser(tok_.kind))) {
        ExprPtr call = NewExpr(ExprKind::Call, e->line);
        call->lhs = std::move(e);
        SetDepth(*call);
        s->expr = std::move(call);
        return s;
    }
    if (e->kind == ExprKind::Name || e->kind == ExprKind::Index) Fail(kErrEqualSignExpected);  // "Equal sign expected!"
    FailAt(kErrSyntax, line);
}

}  // namespace kal::compiler
