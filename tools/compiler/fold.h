// Constant folding: operators applied to literal operands at compile time,
// with the virtual machine's own arithmetic, conversion and truth rules.
// Operations that would raise an error at run time are left alone.
#pragma once

#include <optional>
#include <string>

#include "compiler/ast.h"

namespace kal::compiler {

// The folded literal, or null when the operation is left to run time.
// And/Or are folded when the left operand is a literal.
ExprPtr FoldBinary(BinOp op, ExprPtr& lhs, ExprPtr& rhs);
ExprPtr FoldUnary(UnOp op, ExprPtr& operand);

bool IsLiteral(const Expr& e);  // Nil, Number or String
// Falseness of a literal: nil, 0 and the empty string are false.
bool LiteralIsTrue(const Expr& e);

// The machine's number-to-text conversion ("%.14g").
std::string NumberToText(double n);

}  // namespace kal::compiler
