// The syntax tree the parser builds and the code generator walks.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kal::compiler {

enum class BinOp {
    Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat, Shl, Shr, BitAnd, BitOr, BitXor,
    Eq, Ne, Lt, Le, Gt, Ge, And, Or,
};
enum class UnOp { Neg, Not, BitNot };

enum class ExprKind {
    Nil, Number, String,
    Name,      // text: lower-case name
    Index,     // lhs[rhs]
    Call,      // lhs(args)
    Method,    // lhs:text(args)
    Function,  // function literal
    Table,     // constructor
    Binary, Unary,
    Paren,     // (lhs): one value
};

struct Expr;
struct Block;
struct FunctionBody;
using ExprPtr = std::unique_ptr<Expr>;

struct TableItem {
    ExprPtr key;  // null: positional item
    ExprPtr value;
};

struct Expr {
    ExprKind kind = ExprKind::Nil;
    int line = 0;
    int depth = 1;  // height of the subtree, bounded by the parser
    double number = 0;
    std::string text;
    BinOp bin = BinOp::Add;
    UnOp un = UnOp::Neg;
    ExprPtr lhs, rhs;
    std::vector<ExprPtr> args;
    std::vector<TableItem> items;
    std::unique_ptr<FunctionBody> function;
};

enum class StmtKind {
    Call, Assign, Local, LocalFunction, Function, If, While, Repeat, NumFor, GenFor,
    Break, Continue, Return, Label, Gosub, Goto, Block, Switch,
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;

struct Block {
    std::vector<StmtPtr> stmts;
    int endLine = 0;
};

struct FunctionBody {
    int line = 0;     // line of the Function keyword
    int endLine = 0;  // line of EndFunction
    std::vector<std::string> params;  // with "self" first for methods
    bool vararg = false;
    Block body;
};

struct Clause {  // If/ElseIf/Else branch; Switch case
    ExprPtr cond;                // If: null for Else
    std::vector<ExprPtr> values; // Switch: the case values; empty for Default
    Block body;
    int line = 0;
};

struct Stmt {
    StmtKind kind = StmtKind::Call;
    int line = 0;
    std::vector<ExprPtr> targets;      // Assign; Function: one target (name or field chain)
    std::vector<ExprPtr> values;       // Assign, Local, Return, NumFor (start, limit, step?), GenFor
    std::vector<std::string> names;    // Local, LocalFunction, NumFor/GenFor variables, label name
    ExprPtr expr;                      // Call, While/Repeat condition, Switch subject
    std::vector<Clause> clauses;       // If, Switch
    Block body;                        // loops, Block
    std::unique_ptr<FunctionBody> function;  // Function, LocalFunction
    int levels = 1;                    // Break/Continue
    bool forever = false;              // Repeat ... Forever
};

}  // namespace kal::compiler
