// Compile errors: the system's code, the message and the source line.
#include <gtest/gtest.h>

#include "tools/compile_helpers.h"

namespace kal::test {
namespace {

// One program that must not compile, with the error expected from it. The name becomes part of the
// test's name, so it may hold only letters, digits and underscores and must be unique within its
// table.
struct ErrorCase {
    const char* name;
    const char* source;
    ErrorCode code;
    int line;
};

class CompileErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CompileErrors, NameCodeAndLine) {
    const ErrorCase& c = GetParam();
    compiler::CompileResult r = CompileSnippet(c.source);
    // This must be an assertion, since the lines below read r.error, which is there only after a
    // failed compile. The sources in the tables include no other files, so the file is the same
    // for each case.
    ASSERT_FALSE(r.ok()) << c.source;
    EXPECT_EQ(r.error->code, c.code) << r.error->Format();
    EXPECT_EQ(r.error->line, c.line) << r.error->Format();
    EXPECT_EQ(r.error->file, "main.kls");
}

const ErrorCase kBlockErrors[] = {
    {"EndIfWithoutIf", "x = 1\nEndIf\n", kErrEndIfWithoutIf, 2},
    {"ElseWithoutIf", "Else\n", kErrElseWithoutIf, 1},
    {"IfWithoutEndIf", "x = 1\nIf x\n  y = 2\n", kErrIfWithoutEndIf, 2},
    {"WhileWithoutWend", "While 1\n  x = 1\n", kErrWhileWithoutWend, 1},
    {"WendWithoutWhile", "Wend\n", kErrWendWithoutWhile, 1},
    {"ForWithoutNext", "For i = 1 To 2\n", kErrForWithoutNext, 1},
    {"NextWithoutFor", "\nNext\n", kErrNextWithoutFor, 2},
    {"NextNamesAnotherVariable", "For i = 1 To 2\nNext j\n", kErrNextWithoutFor, 2},
    {"RepeatWithoutUntil", "Repeat\n x = 1\n", kErrRepeatWithoutUntil, 1},
    {"UntilWithoutRepeat", "Until x\n", kErrUntilWithoutRepeat, 1},
    {"ForeverWithoutRepeat", "Forever\n", kErrForeverWithoutRepeat, 1},
    {"FunctionWithoutEnd", "Function f()\n x = 1\n", kErrFunctionWithoutEnd, 1},
    {"EndFunctionAlone", "EndFunction\n", kErrEndFunctionWithoutFunction, 1},
    {"BlockWithoutEnd", "Block\n", kErrBlockWithoutEnd, 1},
    {"EndBlockAlone", "EndBlock\n", kErrEndBlockWithoutBlock, 1},
    {"SwitchWithoutEnd", "Switch x\nCase 1\n", kErrSwitchWithoutEnd, 1},
    {"EndSwitchAlone", "EndSwitch\n", kErrEndSwitchWithoutSwitch, 1},
    // A closer that belongs to an outer block: the inner block is unterminated.
    {"WendInsideIf", "While 1\n If x\n  y = 1\nWend\n", kErrIfWithoutEndIf, 2},
    {"EndIfClosesOverAFunction", "If x\n Function f()\nEndIf\n", kErrFunctionWithoutEnd, 2},
    {"SecondElse", "If x\nElse\nElse\nEndIf\n", kErrSyntax, 3},
};
// The function turns the name field into the test's suffix, so a failure shows the case by name
// instead of by index.
INSTANTIATE_TEST_SUITE_P(Blocks, CompileErrors, ::testing::ValuesIn(kBlockErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// The code for a misplaced label depends on the kind of block around it. A function body starts
// afresh for loops, so Break inside it cannot reach a loop outside. The level after Break is
// checked against the loops that are open: 2 is too many inside one loop, and 1e300 must give the
// same error although it fits no integer type. A short If must finish on the line where it began.
const ErrorCase kPlacementErrors[] = {
    {"LabelInFor", "For i = 1 To 2\nLabel a\nNext\n", kErrLabelInFor, 2},
    {"LabelInIf", "If x\nLabel a\nEndIf\n", kErrLabelInIf, 2},
    {"LabelInWhile", "While x\nLabel a\nWend\n", kErrLabelInWhile, 2},
    {"LabelInFunction", "Function f()\nLabel a\nEndFunction\n", kErrLabelInFunction, 2},
    {"LabelInBlock", "Block\nLabel a\nEndBlock\n", kErrLabelOutsideMain, 2},
    {"DuplicateLabel", "Label a\nLabel A\n", kErrLabelDefinedTwice, 2},
    {"UnknownLabel", "x = 1\nGosub nowhere\n", kErrLabelNotFound, 2},
    {"GosubInFunction", "Label a\nFunction f()\n Gosub a\nEndFunction\n", kErrGotoInFunction, 3},
    {"GotoInFunction", "Label a\nFunction f()\n Goto a\nEndFunction\n", kErrGotoInFunction, 3},
    {"BreakOutsideLoop", "x = 1\nBreak\n", kErrNoLoopToBreak, 2},
    {"BreakInFunctionInLoop", "While 1\n f = Function()\n  Break\n EndFunction\nWend\n", kErrNoLoopToBreak, 3},
    {"ContinueOutsideLoop", "Continue\n", kErrNoLoopToContinue, 1},
    {"BreakTooManyLevels", "While 1\n Break 2\nWend\n", kErrLoopNumberRange, 2},
    {"BreakHugeLevel", "While 1\n Break 1e300\nWend\n", kErrLoopNumberRange, 2},
    {"ReturnValueInMainBlock", "Return 1\n", kErrSyntax, 1},
    {"ShortIfAcrossLines", "If x Then DebugPrint(1,\n 2)\n", kErrShortIfOneLine, 1},
    {"DirectiveInsideBlock", "If x\n@VERSION 3, 0\nEndIf\n", kErrSyntax, 2},
    {"LabelInShortIf", "x = 1\nIf x Then Label a\n", kErrLabelInIf, 2},
    {"DirectiveInShortIf", "If x Then @VERSION 3, 0\n", kErrSyntax, 1},
    {"BareNameBeforeAnotherStatement", "End x = 1\n", kErrEqualSignExpected, 1},
};
// Each table has its own prefix, so names need not differ between tables.
INSTANTIATE_TEST_SUITE_P(Placement, CompileErrors, ::testing::ValuesIn(kPlacementErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// A statement that begins with a name and is not a call is read as an assignment, which is why x 5
// and a method call with a space before its colon both ask for an equal sign. Constant names
// ignore case, so #A and #a collide, and the second declaration is the one reported. In a table, a
// missing comma between items and a missing brace at the end give different codes.
const ErrorCase kSyntaxErrors[] = {
    {"UnknownConstant", "x = #NOSUCHTHING\n", kErrConstantNotFound, 1},
    {"ConstantRedeclared", "Const #A = 1\nConst #a = 2\n", kErrConstantDeclaredTwice, 2},
    {"ConstantShadowsPlayerConstant", "Const #CENTER = 1\n", kErrConstantDeclaredTwice, 1},
    {"ConstantNotConstant", "Const #B = x\n", kErrValueExpected, 1},
    {"AssignToConstant", "#CENTER = 1\n", kErrConstantNotAllowed, 1},
    {"AssignToCall", "f() = 1\n", kErrVariableExpected, 1},
    {"NameWithoutEqualSign", "x 5\n", kErrEqualSignExpected, 1},
    {"SpaceBeforeAMethodColon", "obj :method()\n", kErrEqualSignExpected, 1},
    {"MissingValue", "x =\n", kErrValueExpected, 1},
    {"MissingTo", "For i = 1, 2\nNext\n", kErrTokenExpected, 1},
    {"UnclosedCall", "DebugPrint(1, 2\n", kErrClosingBracketExpected, 1},
    {"StrayCloseParen", "x = )\n", kErrUnmatchedParentheses, 1},
    {"UnclosedBrace", "t = {1, 2\n", kErrClosingBraceExpected, 1},
    {"MissingCommaInTable", "t = {1 2}\n", kErrCommaExpected, 1},
    {"UnclosedIndex", "x = t[1\n", kErrClosingSquareBracketExpected, 1},
    {"KeywordAsVariable", "Local While = 1\n", kErrKeywordNotAllowed, 1},
    {"DuplicateParameter", "Function f(a, a)\nEndFunction\n", kErrVariableAlreadyUsed, 1},
    {"BadParameter", "Function f(1)\nEndFunction\n", kErrParameterExpected, 1},
    {"UnknownDirective", "@FOO 1\n", kErrUnknownDirective, 1},
    {"CaseNotConstant", "Switch x\nCase y\nEndSwitch\n", kErrCaseNotConstant, 2},
};
INSTANTIATE_TEST_SUITE_P(Syntax, CompileErrors, ::testing::ValuesIn(kSyntaxErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompileErrorsFormat, MessagesCarryTheirPlaceholder) {
    // The label name is put into the message text, and Format adds file, line and error number
    // before it. The directive below is named in its message with its leading sign.
    compiler::CompileResult r = CompileSnippet("Gosub missing\n");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->message, "Cannot find label \"missing\" !");
    EXPECT_EQ(r.error->Format(), "main.kls:1: error 1072: Cannot find label \"missing\" !");
    r = CompileSnippet("@NOPE\n");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->message, "Unknown preprocessor command @NOPE!");
}

TEST(CompileErrorsLimits, DeepNestingIsAnErrorNotACrash) {
    // Input nested this deep could exhaust the stack of a recursive parser, so an ordinary error
    // is required before that happens.
    std::string parens = "x = " + std::string(5000, '(') + "1" + std::string(5000, ')') + "\n";
    compiler::CompileResult r = CompileSnippet(parens);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->code, kErrTooManySyntaxLevels);  // "Too many syntax levels!"

    std::string ifs;
    // None of the blocks is closed, yet the expected code is the nesting limit and not a missing
    // EndIf. The limit must therefore apply while the blocks are being opened.
    for (int i = 0; i < 3000; ++i) ifs += "If x\n";
    r = CompileSnippet(ifs);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->code, kErrTooManySyntaxLevels);

    // This chain has no brackets, but a sum that groups to the left is still nested 3000 levels
    // deep. Its operands are variables, so folding cannot shorten it.
    std::string sum = "x = y";
    for (int i = 0; i < 3000; ++i) sum += " + y";
    r = CompileSnippet(sum + "\n");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->code, kErrTooManySyntaxLevels);
}

TEST(CompileErrorsLimits, TooManyLocalsAndRegisters) {
    std::string locals;
    // Declares v0 to v200, which is 201 locals in one scope.
    for (int i = 0; i < 201; ++i) locals += "Local v" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    compiler::CompileResult r = CompileSnippet(locals);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->code, kErrTooManyLocals);

    std::string args = "f(";
    // 199 calls and the final 1 make 200 arguments, which must all be held at once for the call,
    // next to the local declared before them.
    for (int i = 0; i < 199; ++i) args += "g(), ";
    r = CompileSnippet("Local a\n" + args + "1)\n");
    EXPECT_TRUE(r.ok());  // 200 registers fit
    std::string many = "t = {";
    // 240 items would need as many registers if they were all held until the end. Storing them in
    // groups of 32 makes seven full groups and a last one of 16. The list ends in a comma, which
    // is accepted before the closing brace.
    for (int i = 0; i < 240; ++i) many += "{}, ";
    r = CompileSnippet(std::string("x = 1 .. ") + "a .. b" + "\n" + many + "}\n");
    EXPECT_TRUE(r.ok()) << r.error->Format();  // flushed every 32 items
}

}  // namespace
}  // namespace kal::test
