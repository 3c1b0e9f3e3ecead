// The block structure: blocks and their closers, If, loops, Block and Switch.
#include "compiler/diagnostics.h"
#include "compiler/parser.h"

namespace kal::compiler {

bool IsBlockCloser(Tok t) {
    switch (t) {
    case Tok::EndIf: case Tok::Else: case Tok::ElseIf: case Tok::Wend: case Tok::Until: case Tok::Forever:
    case Tok::Next: case Tok::EndFunction: case Tok::EndBlock: case Tok::Case: case Tok::Default:
    case Tok::EndSwitch:
        return true;
    default:
        return false;
    }
}

namespace {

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
    case Tok::EndIf: return kErrEndIfWithoutIf;                   // "ENDIF without IF!"
    case Tok::Else: case Tok::ElseIf: return kErrElseWithoutIf;  // "ELSE without IF!"
    case Tok::Wend: return kErrWendWithoutWhile;
    case Tok::Until: return kErrUntilWithoutRepeat;
    case Tok::Forever: return kErrForeverWithoutRepeat;
    case Tok::Next: return kErrNextWithoutFor;
    case Tok::EndFunction: return kErrEndFunctionWithoutFunction;
    case Tok::EndBlock: return kErrEndBlockWithoutBlock;
    default: return kErrEndSwitchWithoutSwitch;
    }
}

int WithoutCloserCode(Tok opener) {
    switch (opener) {
    case Tok::If: return kErrIfWithoutEndIf;  // "IF without ENDIF!"
    case Tok::While: return kErrWhileWithoutWend;
    case Tok::Repeat: return kErrRepeatWithoutUntil;
    case Tok::For: return kErrForWithoutNext;
    case Tok::Function: return kErrFunctionWithoutEnd;
    case Tok::Block: return kErrBlockWithoutEnd;
    default: return kErrSwitchWithoutEnd;
    }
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
    if (current.opener == opener) Fail(kErrSyntax);  // right block, wrong place (a second Else ...)
    for (const Context& c : contexts_) {
        if (c.opener == opener) FailAt(WithoutCloserCode(current.opener), current.line);
    }
    Fail(WithoutOpenerCode(closer));
}

// Reads statements up to one of the terminators and leaves that token current, so the caller can
// see which one it was and must consume it. An empty list means the main block, which may end with
// the text. Callers with terminators push their context first, since FailUnterminated reads the
// innermost one.
void Parser::ParseBlock(Block& block, std::initializer_list<Tok> terminators) {
    EnterLevel();
    for (;;) {
        while (Accept(Tok::Colon)) {
        }  // optional statement separators
        bool ends = false;
        // Tested ahead of IsBlockCloser, which would reject these same tokens.
        for (Tok t : terminators) ends = ends || Check(t);
        if (ends) break;
        if (Check(Tok::Eof)) {
            if (terminators.size() == 0) break;
            FailUnterminated(Tok::Eof);
        }
        if (IsBlockCloser(tok_.kind)) {
            if (contexts_.empty()) Fail(WithoutOpenerCode(tok_.kind));
            FailUnterminated(tok_.kind);
        }
        // A null statement leaves the block unchanged.
        if (StmtPtr s = ParseStatement()) block.stmts.push_back(std::move(s));
    }
    block.endLine = tok_.line;
    LeaveLevel();
}

StmtPtr Parser::ParseIf(int line) {
    StmtPtr s = NewStmt(StmtKind::If, line);
    Clause first;
    first.line = line;
    first.cond = ParseExpr();
    bool hasThen = Accept(Tok::Then);
    // Only a token after Then on the same line selects the one-line form; a line break after Then,
    // or no Then, selects the block form.
    if (hasThen && SameLine() && !Check(Tok::Eof)) {
        // One-line form: If cond Then statements [Else statements] [EndIf].
        // Its statements are inside an If for the placement rules.
        contexts_.push_back({Tok::If, line});
        ParseShortBody(first.body, line);
        s->clauses.push_back(std::move(first));
        if (SameLine() && Accept(Tok::Else)) {
            Clause other;
            other.line = prevLine_;
            ParseShortBody(other.body, line);
            s->clauses.push_back(std::move(other));
        }
        // An EndIf on a later line is left alone, since it may belong to a block If around this
        // one.
        if (SameLine()) Accept(Tok::EndIf);
        contexts_.pop_back();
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
        // With EndIf as the only terminator, a second Else or an ElseIf lands in FailUnterminated
        // and becomes kErrSyntax.
        ParseBlock(c.body, {Tok::EndIf});
        s->clauses.push_back(std::move(c));
    }
    Advance();  // EndIf
    contexts_.pop_back();
    return s;
}

// Stops in front of Else and EndIf, which ParseIf consumes, or at the first token on another line.
void Parser::ParseShortBody(Block& block, int ifLine) {
    while (SameLine() && tok_.line == ifLine && !Check(Tok::Else) && !Check(Tok::EndIf)) {
        if (Accept(Tok::Colon)) continue;  // a separator between the statements
        if (IsBlockCloser(tok_.kind)) Fail(kErrShortIfOneLine);
        if (StmtPtr st = ParseStatement()) block.stmts.push_back(std::move(st));
        if (prevLine_ != ifLine) FailAt(kErrShortIfOneLine, ifLine);  // "Short IF statement must be on a single line!"
    }
    block.endLine = ifLine;
}

StmtPtr Parser::ParseWhile(int line) {
    StmtPtr s = NewStmt(StmtKind::While, line);
    s->expr = ParseExpr();
    contexts_.push_back({Tok::While, line});
    // Counts the loops open in the current function only.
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
    // The Until condition no longer counts as inside the loop, though its context stays open until
    // the condition is read.
    --loopDepth_.back();
    if (Accept(Tok::Forever)) {
        s->forever = true;
    } else {
        // ParseBlock stops at Until or Forever here, so what is left is Until.
        Advance();  // Until
        s->expr = ParseExpr();
    }
    contexts_.pop_back();
    return s;
}

// The token after the first name picks the form. For i = 1 To 10 Step 2 stores the values 1, 10
// and 2, and without Step there are two values, not a filled-in third. The other form collects
// names up to In and then an expression list.
StmtPtr Parser::ParseFor(int line) {
    std::string first = ExpectName();
    StmtPtr s;
    if (Accept(Tok::Assign)) {
        s = NewStmt(StmtKind::NumFor, line);
        s->names.push_back(first);
        s->values.push_back(ParseExpr());
        Expect(Tok::To, kErrTokenExpected);
        s->values.push_back(ParseExpr());
        if (Accept(Tok::Step)) s->values.push_back(ParseExpr());
    } else {
        s = NewStmt(StmtKind::GenFor, line);
        s->names.push_back(first);
        while (Accept(Tok::Comma)) s->names.push_back(ExpectName());
        if (s->names.size() > 200) Fail(kErrTooManyLocals);
        Expect(Tok::In, kErrTokenExpected);
        s->values = ParseExprList();
    }
    contexts_.push_back({Tok::For, line});
    ++loopDepth_.back();
    ParseBlock(s->body, {Tok::Next});
    Advance();  // Next [name]
    // A name on the line after Next starts a new statement. On the same line it must repeat the
    // first loop variable, even where the loop has several.
    if (SameLine() && Check(Tok::Name)) {
        if (tok_.text != first) Fail(kErrNextWithoutFor);
        Advance();
    }
    --loopDepth_.back();
    contexts_.pop_back();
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
    // Default can occur once and must be the last clause, as later Case and Default tokens are
    // refused. Its clause is recognisable by an empty values list, because a Case reads at least
    // one value.
    bool sawDefault = false;
    while (!Check(Tok::EndSwitch)) {
        if (Check(Tok::Eof)) FailUnterminated(Tok::Eof);
        Clause c;
        c.line = tok_.line;
        if (Accept(Tok::Case)) {
            if (sawDefault) Fail(kErrSyntax);
            do {
                ExprPtr v = ParseExpr();
                // Tested after folding, so an expression that was folded to a number or string is
                // accepted, as are True and False, which are parsed as numbers.
                if (v->kind != ExprKind::Number && v->kind != ExprKind::String) FailAt(kErrCaseNotConstant, v->line);
                c.values.push_back(std::move(v));
            } while (Accept(Tok::Comma));
            Accept(Tok::Colon);
        } else if (Accept(Tok::Default)) {
            if (sawDefault) Fail(kErrSyntax);
            sawDefault = true;
            Accept(Tok::Colon);
        } else {
            Fail(kErrSyntax);  // statements before the first Case
        }
        ParseBlock(c.body, {Tok::Case, Tok::Default, Tok::EndSwitch});
        s->clauses.push_back(std::move(c));
    }
    Advance();
    contexts_.pop_back();
    return s;
}

}  // namespace kal::compiler
