/*
 * Reduces an operator with literal operands to a single literal, so the operation need not run in
 * the script. FoldBinary picks a path by operator and operand kind: number pairs go to
 * FoldNumbers, string pairs to CompareStrings, concatenation joins text by way of NumberToText,
 * and And and Or hand back one of their operands. The helpers return nullopt where they give no
 * result, which turns into a null pointer for the caller. Nothing is remembered between calls.
 */
#include "compiler/fold.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace kal::compiler {

namespace {

ExprPtr NumberNode(double n, int line) {
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::Number;
    e->number = n;
    e->line = line;
    return e;
}

ExprPtr StringNode(std::string s, int line) {
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::String;
    e->text = std::move(s);
    e->line = line;
    return e;
}

// Truncation toward zero to 32 bits; out of range becomes INT32_MIN.
int32_t ToInt32(double x) {
    // The test is negated so that NaN, which fails both comparisons, is caught too. The bounds
    // admit fractions that truncate into range: -2147483648.5 gives -2147483648.
    if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(x);
}

// Truncation toward zero to 64 bits, low 32 bits; nullopt where the
// conversion has no defined result (left to run time).
std::optional<uint32_t> ToBits(double x) {
    if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0)) return std::nullopt;
    // Going through the signed type makes negatives wrap, so -1 becomes 4294967295. Casting a
    // negative double straight to an unsigned type is undefined in C++.
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(x)));
}

std::optional<double> FoldNumbers(BinOp op, double b, double c) {
    switch (op) {
    case BinOp::Add: return b + c;
    case BinOp::Sub: return b - c;
    case BinOp::Mul: return b * c;
    case BinOp::Div:
        if (c == 0) return std::nullopt;  // "Division by zero!" at run time
        return b / c;
    case BinOp::IntDiv:
    case BinOp::Mod: {
        // Operands are truncated before the division: 7.9 and 2.9 give 3 for IntDiv and 1 for Mod.
        // A divisor of 0.5 therefore counts as zero and is not folded, nor is INT32_MIN by -1,
        // whose quotient does not fit in 32 bits.
        int32_t tb = ToInt32(b), tc = ToInt32(c);
        if (tc == 0 || (tb == INT32_MIN && tc == -1)) return std::nullopt;
        return op == BinOp::IntDiv ? static_cast<double>(tb / tc) : static_cast<double>(tb % tc);
    }
    case BinOp::Pow: return std::pow(b, c);
    case BinOp::Shl:
    case BinOp::Shr:
    case BinOp::BitAnd:
    case BinOp::BitOr:
    case BinOp::BitXor: {
        auto ub = ToBits(b), uc = ToBits(c);
        if (!ub || !uc) return std::nullopt;
        uint32_t r = 0;
        switch (op) {
        // Masking keeps the count within 0 to 31, since a wider shift is undefined in C++. A count
        // of 33 shifts by 1.
        case BinOp::Shl: r = *ub << (*uc & 31); break;
        case BinOp::Shr: r = *ub >> (*uc & 31); break;
        case BinOp::BitAnd: r = *ub & *uc; break;
        case BinOp::BitOr: r = *ub | *uc; break;
        default: r = *ub ^ *uc; break;
        }
        return static_cast<double>(r);
    }
    // If either operand is NaN, Ne gives 1 and the other five comparisons give 0.
    case BinOp::Eq: return b == c ? 1 : 0;
    case BinOp::Ne: return b == c ? 0 : 1;
    case BinOp::Lt: return b < c ? 1 : 0;
    case BinOp::Le: return b <= c ? 1 : 0;
    case BinOp::Gt: return c < b ? 1 : 0;
    case BinOp::Ge: return c <= b ? 1 : 0;
    default: return std::nullopt;
    }
}

std::optional<double> CompareStrings(BinOp op, const std::string& b, const std::string& c) {
    int cmp = b.compare(c);
    switch (op) {
    case BinOp::Eq: return cmp == 0 ? 1 : 0;
    case BinOp::Ne: return cmp == 0 ? 0 : 1;
    case BinOp::Lt: return cmp < 0 ? 1 : 0;
    case BinOp::Le: return cmp <= 0 ? 1 : 0;
    case BinOp::Gt: return cmp > 0 ? 1 : 0;
    case BinOp::Ge: return cmp >= 0 ? 1 : 0;
    default: return std::nullopt;
    }
}

}  // namespace

std::string NumberToText(double n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14g", n);
    return buf;
}

bool IsLiteral(const Expr& e) {
    return e.kind == ExprKind::Nil || e.kind == ExprKind::Number || e.kind == ExprKind::String;
}

// Judges by shape alone and does not measure the text, so the answer means something only for a
// node FoldBinary has already declined.
bool IsOverlongConcat(const Expr& e) {
    auto text = [](const ExprPtr& x) { return x && (x->kind == ExprKind::String || x->kind == ExprKind::Number); };
    return e.kind == ExprKind::Binary && e.bin == BinOp::Concat && text(e.lhs) && text(e.rhs);
}

// The argument must be a literal, because any other kind would fall through to the text test.
bool LiteralIsTrue(const Expr& e) {
    if (e.kind == ExprKind::Nil) return false;
    if (e.kind == ExprKind::Number) return e.number != 0;
    return !e.text.empty();
}

// Both operands must be non-null. A null result leaves them with the caller, who can still build
// the operator node from them. Only And and Or move from an operand, and then just from the one
// returned.
ExprPtr FoldBinary(BinOp op, ExprPtr& lhs, ExprPtr& rhs) {
    int line = lhs->line;
    if (op == BinOp::And || op == BinOp::Or) {
        if (!IsLiteral(*lhs)) return nullptr;
        // With 0 on the left, And yields that 0 and the right side is dropped, as it would not be
        // evaluated. With 5 on the left, And yields the right operand, whatever kind of expression
        // it is.
        bool keepLeft = (op == BinOp::And) ? !LiteralIsTrue(*lhs) : LiteralIsTrue(*lhs);
        return keepLeft ? std::move(lhs) : std::move(rhs);
    }
    const Expr& b = *lhs;
    const Expr& c = *rhs;
    if (b.kind == ExprKind::Number && c.kind == ExprKind::Number && op != BinOp::Concat) {
        std::optional<double> r = FoldNumbers(op, b.number, c.number);
        return r ? NumberNode(*r, line) : nullptr;
    }
    bool bText = b.kind == ExprKind::String || b.kind == ExprKind::Number;
    bool cText = c.kind == ExprKind::String || c.kind == ExprKind::Number;
    if (op == BinOp::Concat && bText && cText) {
        auto text = [](const Expr& e) { return e.kind == ExprKind::String ? e.text : NumberToText(e.number); };
        std::string joined = text(b);
        const std::string tail = text(c);
        // Checked before joining, so the oversized string is not built. A result of exactly
        // 1048576 bytes is still folded.
        if (joined.size() + tail.size() > kMaxFoldedString) return nullptr;
        return StringNode(joined + tail, line);
    }
    if (b.kind == ExprKind::String && c.kind == ExprKind::String) {
        std::optional<double> r = CompareStrings(op, b.text, c.text);
        return r ? NumberNode(*r, line) : nullptr;
    }
    return nullptr;
}

ExprPtr FoldUnary(UnOp op, ExprPtr& operand) {
    const Expr& e = *operand;
    int line = e.line;
    if (op == UnOp::Not) return IsLiteral(e) ? NumberNode(LiteralIsTrue(e) ? 0 : 1, line) : nullptr;
    double n;
    // Nil counts as 0 here, so its bitwise complement folds to 4294967295, whereas FoldBinary
    // leaves arithmetic on nil unfolded.
    if (e.kind == ExprKind::Number) n = e.number;
    else if (e.kind == ExprKind::Nil) n = 0;
    else return nullptr;
    if (op == UnOp::Neg) return NumberNode(-n, line);
    auto bits = ToBits(n);
    return bits ? NumberNode(static_cast<double>(~*bits), line) : nullptr;
}

}  // namespace kal::compiler
