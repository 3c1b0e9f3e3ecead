// Expressions: operator precedence, primary and suffixed expressions,
// calls, table constructors and function literals.
#include <algorithm>

#include "compiler/diagnostics.h"
#include "compiler/fold.h"
#include "compiler/parser.h"

namespace kal::compiler {

namespace {

// left is compared with the limit in ParseExpr, right becomes the limit for the operand that
// follows. Equal numbers group to the left: in a - b - c the second minus has 10, which is not
// above 10, so a - b closes first. Concat with 9 and 8 groups to the right, because 9 is above 8.
struct Priority {
    int left, right;
};
// Lies between * (11) and ^ (14), so -a ^ 2 is -(a ^ 2), while -a * b is (-a) * b.
constexpr int kUnaryPriority = 12;

bool BinaryOperator(Tok t, BinOp* op, Priority* p) {
    switch (t) {
    case Tok::Or: *op = BinOp::Or; *p = {1, 1}; return true;
    case Tok::And: *op = BinOp::And; *p = {2, 2}; return true;
    // A single = inside an expression is a comparison.
    case Tok::Assign: case Tok::EqEq: *op = BinOp::Eq; *p = {3, 3}; return true;
    case Tok::NotEq: *op = BinOp::Ne; *p = {3, 3}; return true;
    case Tok::Less: *op = BinOp::Lt; *p = {3, 3}; return true;
    case Tok::LessEq: *op = BinOp::Le; *p = {3, 3}; return true;
    case Tok::Greater: *op = BinOp::Gt; *p = {3, 3}; return true;
    case Tok::GreaterEq: *op = BinOp::Ge; *p = {3, 3}; return true;
    case Tok::Pipe: *op = BinOp::BitOr; *p = {4, 4}; return true;
    case Tok::Tilde: *op = BinOp::BitXor; *p = {5, 5}; return true;
    case Tok::Amp: *op = BinOp::BitAnd; *p = {6, 6}; return true;
    case Tok::Shl: *op = BinOp::Shl; *p = {7, 7}; return true;
    case Tok::Shr: *op = BinOp::Shr; *p = {7, 7}; return true;
    case Tok::Concat: *op = BinOp::Concat; *p = {9, 8}; return true;  // right associative
    case Tok::Plus: *op = BinOp::Add; *p = {10, 10}; return true;
    case Tok::Minus: *op = BinOp::Sub; *p = {10, 10}; return true;
    case Tok::Star: *op = BinOp::Mul; *p = {11, 11}; return true;
    case Tok::Slash: *op = BinOp::Div; *p = {11, 11}; return true;
    case Tok::Backslash: *op = BinOp::IntDiv; *p = {11, 11}; return true;
    case Tok::Percent: *op = BinOp::Mod; *p = {11, 11}; return true;
    case Tok::Caret: *op = BinOp::Pow; *p = {14, 13}; return true;  // right associative
    default: return false;
    }
}

ExprPtr NewExpr(ExprKind kind, int line) {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->line = line;
    return e;
}

}  // namespace

// ParseExpr builds a long chain such as a + b + c in a loop, so level_ does not grow while the
// tree gets one level higher per operator. This check bounds that height. The children must be
// attached before the call.
void Parser::SetDepth(Expr& e) {
    int d = 0;
    if (e.lhs) d = std::max(d, e.lhs->depth);
    if (e.rhs) d = std::max(d, e.rhs->depth);
    for (const ExprPtr& a : e.args) d = std::max(d, a->depth);
    e.depth = d + 1;
    if (e.depth > kMaxSyntaxLevels) FailAt(kErrTooManySyntaxLevels, e.line);
}

ExprPtr Parser::MakeBinary(BinOp op, ExprPtr lhs, ExprPtr rhs, int line) {
    // A null result means nothing was folded, and the operands are then used below, so FoldBinary
    // must leave them in place.
    if (ExprPtr folded = FoldBinary(op, lhs, rhs)) return folded;
    ExprPtr e = NewExpr(ExprKind::Binary, line);
    e->bin = op;
    e->lhs = std::move(lhs);
    e->rhs = std::move(rhs);
    SetDepth(*e);
    return e;
}

ExprPtr Parser::MakeUnary(UnOp op, ExprPtr operand, int line) {
    if (ExprPtr folded = FoldUnary(op, operand)) return folded;
    ExprPtr e = NewExpr(ExprKind::Unary, line);
    e->un = op;
    e->lhs = std::move(operand);
    SetDepth(*e);
    return e;
}

// Handles an operand and then absorbs operators whose left priority exceeds limit; a weaker one is
// left for the caller. In 1 + x * 3 the right side of + is parsed with limit 10, takes * at 11,
// and so becomes x * 3.
ExprPtr Parser::ParseExpr(int limit) {
    EnterLevel();
    ExprPtr e;
    int line = tok_.line;
    if (Check(Tok::Not) || Check(Tok::Minus) || Check(Tok::Tilde)) {
        UnOp op = Check(Tok::Not) ? UnOp::Not : Check(Tok::Minus) ? UnOp::Neg : UnOp::BitNot;
        Advance();
        e = MakeUnary(op, ParseExpr(kUnaryPriority), line);
    } else {
        e = ParseSimpleExpr();
    }
    BinOp op;
    Priority p;
    // p is filled by the first half of the condition, so the order of the two tests matters.
    while (BinaryOperator(tok_.kind, &op, &p) && p.left > limit) {
        int opLine = tok_.line;
        Advance();
        ExprPtr rhs = ParseExpr(p.right);
        e = MakeBinary(op, std::move(e), std::move(rhs), opLine);
    }
    LeaveLevel();
    return e;
}

ExprPtr Parser::ResolveConstant(const Token& t) {
    // The script's own constants are searched first and hide the same name in constants_.
    auto user = userConstants_.find(t.text);
    ExprPtr e;
    if (user != userConstants_.end()) {
        e = NewExpr(user->second.kind, t.line);
        e->number = user->second.number;
        e->text = user->second.text;
        return e;
    }
    double value = 0;
    if (!constants_ || !constants_->Lookup(t.text, &value)) FailAt(kErrConstantNotFound, t.line, {}, "#" + t.text);
    e = NewExpr(ExprKind::Number, t.line);
    e->number = value;
    return e;
}

ExprPtr Parser::ParseSimpleExpr() {
    int line = tok_.line;
    ExprPtr e;
    switch (tok_.kind) {
    case Tok::Number:
        e = NewExpr(ExprKind::Number, line);
        e->number = tok_.number;
        Advance();
        return e;
    case Tok::String:
        e = NewExpr(ExprKind::String, line);
        e->text = tok_.text;
        Advance();
        return e;
    case Tok::Nil:
        Advance();
        return NewExpr(ExprKind::Nil, line);
    case Tok::True:
    case Tok::False:
        e = NewExpr(ExprKind::Number, line);
        // True and False become plain numbers, so the constant checks for Case values and
        // directive arguments accept them.
        e->number = Check(Tok::True) ? 1 : 0;
        Advance();
        return e;
    case Tok::Constant: {
        Token t = tok_;
        Advance();
        return ResolveConstant(t);
    }
    case Tok::LBrace:
        return ParseTable();
    case Tok::Function:
        Advance();
        e = NewExpr(ExprKind::Function, line);
        e->function = ParseFunctionBody(line, false);
        return e;
    case Tok::Eof:
        Fail(kErrValueExpected);  // "Value expected!"
    default:
        return ParseSuffixedExpr();
    }
}

ExprPtr Parser::ParsePrimaryExpr() {
    int line = tok_.line;
    if (Check(Tok::Name)) {
        ExprPtr e = NewExpr(ExprKind::Name, line);
        e->text = tok_.text;
        Advance();
        return e;
    }
    if (Accept(Tok::LParen)) {
        ExprPtr inner = ParseExpr();
        if (!Accept(Tok::RParen)) Fail(kErrClosingBracketExpected);
        // Only calls keep a Paren node, so that (f()) can be told from f(). Other expressions come
        // back bare, which lets (5) still pass as a Number constant.
        if (inner->kind != ExprKind::Call && inner->kind != ExprKind::Method) return inner;
        ExprPtr e = NewExpr(ExprKind::Paren, line);
        e->lhs = std::move(inner);
        SetDepth(*e);
        return e;
    }
    if (Check(Tok::RParen)) Fail(kErrUnmatchedParentheses);  // "Unmatched parentheses!"
    if (tok_.kind >= Tok::And && tok_.kind <= Tok::EndSwitch) Fail(kErrKeywordNotAllowed);
    Fail(kErrUnexpectedSymbol, {}, TokenCulprit(tok_));  // "Unexpected symbol!"
}

// Wraps the expression so far once per suffix, so the last suffix is the outermost node: a.b[1](x)
// is a call of the index 1 of a.b.
ExprPtr Parser::ParseSuffixedExpr() {
    EnterLevel();
    ExprPtr e = ParsePrimaryExpr();
    for (;;) {
        int line = tok_.line;
        if (Accept(Tok::Dot)) {
            // a.b gives the same kind of node as a["b"].
            ExprPtr key = NewExpr(ExprKind::String, tok_.line);
            key->text = ExpectName();
            ExprPtr idx = NewExpr(ExprKind::Index, line);
            idx->lhs = std::move(e);
            idx->rhs = std::move(key);
            SetDepth(*idx);
            e = std::move(idx);
        } else if (Check(Tok::LBracket)) {
            // May stand on a later line, unlike the arguments of a call.
            Advance();
            ExprPtr key = ParseExpr();
            if (!Accept(Tok::RBracket)) Fail(kErrClosingSquareBracketExpected);
            ExprPtr idx = NewExpr(ExprKind::Index, line);
            idx->lhs = std::move(e);
            idx->rhs = std::move(key);
            SetDepth(*idx);
            e = std::move(idx);
        } else if (Check(Tok::Colon) && !tok_.spaceBefore) {  // " : " separates statements
            // obj:Draw() is a method call; with a space before the colon the loop ends and
            // ParseBlock takes the colon as a separator.
            Advance();
            ExprPtr call = NewExpr(ExprKind::Method, line);
            call->text = ExpectName();
            // lhs is set first, because ParseCallArgs computes the depth from it.
            call->lhs = std::move(e);
            if (!(SameLine() && (Check(Tok::LParen) || Check(Tok::String) || Check(Tok::LBrace)))) Fail(kErrOpeningBracketExpected);
            ParseCallArgs(*call);
            e = std::move(call);
        } else if (SameLine() && (Check(Tok::LParen) || Check(Tok::String) || Check(Tok::LBrace))) {
            // The arguments must begin on the same line, so that a line starting with ( is not
            // taken as a call of the value above it.
            ExprPtr call = NewExpr(ExprKind::Call, line);
            call->lhs = std::move(e);
            ParseCallArgs(*call);
            e = std::move(call);
        } else {
            break;
        }
    }
    LeaveLevel();
    return e;
}

// The caller has checked that the token is a string, { or (, and the last case relies on that. f
// "a" and f {1} pass a single argument without parentheses.
void Parser::ParseCallArgs(Expr& call) {
    if (Check(Tok::String)) {
        ExprPtr s = NewExpr(ExprKind::String, tok_.line);
        s->text = tok_.text;
        Advance();
        call.args.push_back(std::move(s));
    } else if (Check(Tok::LBrace)) {
        call.args.push_back(ParseTable());
    } else {
        Advance();  // '('
        if (!Check(Tok::RParen)) call.args = ParseExprList();
        // At the end of the text the bracket is simply missing; otherwise something unexpected
        // follows the arguments.
        if (!Accept(Tok::RParen)) Fail(Check(Tok::Eof) ? kErrClosingBracketExpected : kErrTooManyArgumentsOrBracket);
    }
    if (call.args.size() > 200) FailAt(kErrTooManyParameters, call.line);
    SetDepth(call);
}

std::vector<ExprPtr> Parser::ParseExprList() {
    std::vector<ExprPtr> list;
    list.push_back(ParseExpr());
    while (Accept(Tok::Comma)) list.push_back(ParseExpr());
    return list;
}

ExprPtr Parser::ParseTable() {
    int line = tok_.line;
    EnterLevel();
    Advance();  // '{'
    ExprPtr t = NewExpr(ExprKind::Table, line);
    // Depth is gathered by hand because SetDepth does not look at items.
    int depth = 0;
    while (!Check(Tok::RBrace)) {
        // Names the line of the opening brace rather than the end of the text.
        if (Check(Tok::Eof)) FailAt(kErrClosingBraceExpected, line);
        TableItem item;
        if (Check(Tok::LBracket)) {
            Advance();
            item.key = ParseExpr();
            if (!Accept(Tok::RBracket)) Fail(kErrClosingSquareBracketExpected);
            Expect(Tok::Assign, kErrEqualSignExpected);
        } else if (Check(Tok::Name) && Lookahead().kind == Tok::Assign) {
            // The lookahead is needed since ParseExpr would read x = 1 as a comparison and store
            // its result without a key.
            item.key = NewExpr(ExprKind::String, tok_.line);
            item.key->text = tok_.text;
            Advance();
            Advance();  // '='
        }
        if (!item.value) item.value = ParseExpr();
        depth = std::max(depth, item.value->depth);
        if (item.key) depth = std::max(depth, item.key->depth);
        t->items.push_back(std::move(item));
        if (t->items.size() > kMaxTableItems) FailAt(kErrTooManyConstructorItems, line);
        // A comma before } is allowed, so {1, 2,} holds two items, while {1 2} fails.
        if (!Accept(Tok::Comma) && !Check(Tok::RBrace)) {
            if (Check(Tok::Eof)) FailAt(kErrClosingBraceExpected, line);
            Fail(kErrCommaExpected);  // "Comma expected!"
        }
    }
    Advance();  // '}'
    t->depth = depth + 1;
    LeaveLevel();
    return t;
}

std::unique_ptr<FunctionBody> Parser::ParseFunctionBody(int line, bool isMethod) {
    auto fn = std::make_unique<FunctionBody>();
    fn->line = line;
    // self comes first and takes part in the duplicate check and the parameter limit.
    if (isMethod) fn->params.push_back("self");
    if (!Accept(Tok::LParen)) Fail(kErrOpeningBracketExpected);
    if (!Check(Tok::RParen)) {
        for (;;) {
            if (Accept(Tok::Ellipsis)) {
                // The ellipsis ends the list, so a further parameter after it fails at the closing
                // bracket check.
                fn->vararg = true;
                break;
            }
            if (!Check(Tok::Name)) {
                if (tok_.kind >= Tok::And && tok_.kind <= Tok::EndSwitch) Fail(kErrKeywordNotAllowed);
                // Also reached by (a,), where the comma promises another name.
                Fail(kErrParameterExpected);
            }
            for (const std::string& p : fn->params) {
                if (p == tok_.text) Fail(kErrVariableAlreadyUsed);  // the same parameter twice
            }
            fn->params.push_back(tok_.text);
            Advance();
            if (!Accept(Tok::Comma)) break;
        }
    }
    if (!Accept(Tok::RParen)) Fail(kErrParameterExpected);
    if (fn->params.size() > kMaxParameters) FailAt(kErrTooManyParameters, line);
    ++functionDepth_;
    // Starts at zero, so loops around the function do not count inside its body.
    loopDepth_.push_back(0);
    contexts_.push_back({Tok::Function, line});
    ParseBlock(fn->body, {Tok::EndFunction});
    fn->endLine = tok_.line;
    Advance();
    contexts_.pop_back();
    loopDepth_.pop_back();
    --functionDepth_;
    return fn;
}

}  // namespace kal::compiler
