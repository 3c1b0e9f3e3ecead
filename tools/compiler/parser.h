// Recursive-descent parser: tokens to the syntax tree of the main block.
// Checks the block structure ("ENDIF without IF!" ...), where labels,
// Gosub, Goto, Break and Continue may stand, resolves #NAME constants,
// folds constant expressions and collects the directives.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "compiler/applet_description.h"
#include "compiler/ast.h"
#include "compiler/constants.h"
#include "compiler/token_stream.h"
#include "runtime/error_codes.h"

namespace kal::compiler {

class Parser {
public:
    Parser(TokenStream& tokens, const ConstantResolver* constants, AppletDescription* applet);
    Block ParseChunk();

private:
    // Block context: what kind of block is open, for the closer checks and
    // the placement rules of labels.
    struct Context {
        Tok opener;
        int line;
    };

    // tokens
    void Advance();
    const Token& Lookahead();
    bool Check(Tok k) const { return tok_.kind == k; }
    bool Accept(Tok k);
    void Expect(Tok k, ErrorCode code);
    std::string ExpectName();
    bool SameLine() const { return tok_.line == prevLine_ && tok_.kind != Tok::Eof; }
    // arg fills the message's placeholder; culprit names what the message
    // is about where it does not say.
    [[noreturn]] void Fail(ErrorCode code, const std::string& arg = {}, const std::string& culprit = {}) const;
    [[noreturn]] void FailAt(ErrorCode code, int line, const std::string& arg = {},
                             const std::string& culprit = {}) const;
    void EnterLevel();
    void LeaveLevel() { --level_; }

    // blocks and statements (parser_statements.cpp)
    void ParseBlock(Block& block, std::initializer_list<Tok> terminators);
    [[noreturn]] void FailUnterminated(Tok closer) const;
    StmtPtr ParseStatement();
    StmtPtr ParseIf(int line);
    void ParseShortBody(Block& block, int ifLine);
    StmtPtr ParseWhile(int line);
    StmtPtr ParseRepeat(int line);
    StmtPtr ParseFor(int line);
    StmtPtr ParseFunctionStatement(int line);
    StmtPtr ParseLocal(int line);
    StmtPtr ParseReturn(int line);
    StmtPtr ParseLoopJump(int line, StmtKind kind);
    StmtPtr ParseLabel(int line);
    StmtPtr ParseJumpToLabel(int line, StmtKind kind);
    std::string ExpectLabelName();
    StmtPtr ParseScopeBlock(int line);
    StmtPtr ParseSwitch(int line);
    void ParseConst(int line);
    StmtPtr ParseExpressionStatement();
    bool StartsExpression() const;

    // expressions (parser_expressions.cpp)
    ExprPtr ParseExpr(int limit = 0);
    ExprPtr ParseSimpleExpr();
    ExprPtr ParsePrimaryExpr();
    ExprPtr ParseSuffixedExpr();
    std::vector<ExprPtr> ParseExprList();
    void ParseCallArgs(Expr& call);
    ExprPtr ParseTable();
    std::unique_ptr<FunctionBody> ParseFunctionBody(int line, bool isMethod);
    ExprPtr ResolveConstant(const Token& t);
    ExprPtr MakeBinary(BinOp op, ExprPtr lhs, ExprPtr rhs, int line);
    ExprPtr MakeUnary(UnOp op, ExprPtr operand, int line);
    void SetDepth(Expr& e);

    // directives (parser_directives.cpp)
    void ParseDirective();

    TokenStream& tokens_;
    const ConstantResolver* constants_;
    AppletDescription* applet_;
    Token tok_;
    Token ahead_;
    bool hasAhead_ = false;
    int prevLine_ = 0;
    int level_ = 0;
    std::vector<Context> contexts_;
    int functionDepth_ = 0;
    std::vector<int> loopDepth_;  // per function; [0] is the main block
    struct ConstValue {
        ExprKind kind;
        double number;
        std::string text;
    };
    std::map<std::string, ConstValue> userConstants_;
    std::set<std::string> labels_;
    std::vector<std::pair<std::string, int>> labelUses_;
};

// Keywords that end a block (EndIf, Else, Wend, Next, ...).
bool IsBlockCloser(Tok t);

inline constexpr int kMaxSyntaxLevels = 200;
inline constexpr size_t kMaxParameters = 200;
inline constexpr size_t kMaxTableItems = 262000;

}  // namespace kal::compiler
