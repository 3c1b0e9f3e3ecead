// Constant folding: operators applied to literal operands at compile time,
// with the virtual machine's own arithmetic, conversion and truth rules.
// Operations that would raise an error at run time are left alone.
#pragma once

#include <optional>
#include <string>

#include "compiler/ast.h"

namespace kal::compiler {

// Longest string a concatenation is folded into: longer ones are left to
// run time (where memory is the script's business), so that a script
// doubling a constant string cannot make the compiler's memory explode.
inline constexpr size_t kMaxFoldedString = size_t{1} << 20;

// The folded literal, or null when the operation is left to run time.
// And/Or are folded when the left operand is a literal.
ExprPtr FoldBinary(BinOp op, ExprPtr& lhs, ExprPtr& rhs);
ExprPtr FoldUnary(UnOp op, ExprPtr& operand);

bool IsLiteral(const Expr& e);  // Nil, Number or String
// A concatenation of two literals that was left unfolded for its length.
bool IsOverlongConcat(const Expr& e);
// Falseness of a literal: nil, 0 and the empty string are false.
bool LiteralIsTrue(const Expr& e);

// The machine's number-to-text conversion ("%.14g").
std::string NumberToText(double n);

}  // namespace kal::compiler
