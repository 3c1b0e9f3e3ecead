// Source to bytecode to the virtual machine: every construct checked by
// what the script prints, and run-time errors by the position they report.
#include <gtest/gtest.h>

#include "runtime/error_report.h"
#include "vm/error_position.h"
#include "runtime/error_state.h"
#include "tools/compile_helpers.h"
#include "tools/compiler/roundtrip_fixture.h"
#include "vm/api.h"

namespace kal::test {
namespace {

// One row: a script and everything it must print, with a newline after each out call. The name
// becomes part of the test's name.
struct Program {
    const char* name;
    const char* source;
    const char* output;
};

class Programs : public RoundTrip, public ::testing::WithParamInterface<Program> {};

// The code is checked as well as the text, because a run-time error after the last out would leave
// the output right. A compile or load failure shows as a marker string in place of the output.
TEST_P(Programs, PrintWhatTheyShould) {
    std::string out = Run(GetParam().source);
    EXPECT_EQ(code, 0) << GetParam().source;
    EXPECT_EQ(out, GetParam().output) << GetParam().source;
}

// Integer division drops the fraction toward zero and % takes the sign of the left side: for -7
// and 2 they give -3 and -1, and -3 * 2 - 1 is -7 again. Bit operators work on 32 unsigned bits,
// so ~0 is 4294967295, -1 >> 28 is 15, and a shift by 32 acts as a shift by 0. Zero, the empty
// string and nil are false, but "0" is true. And and Or return one of their operands, not just 1
// or 0.
const Program kExpressions[] = {
    {"Arithmetic", "out(1 + 2 * 3, 7 \\ 2, -7 % 2, 2 ^ 10, 10 / 4)\nx = 7\nout(x \\ 2, -x \\ 2, -x % 2, x - 10)\n",
     "7 3 -1 1024 2.5\n3 -3 -1 -3\n"},
    {"BitOperators", "a = 1\nb = -1\nout(a << 32, b >> 28, ~(a - 1), 4294967295 & b, 12 | 3, 12 ~ 10, 12 & 10)\n",
     "1 15 4294967295 4294967295 15 6 8\n"},
    {"ComparisonsGiveOneAndZero", "a = 3\nb = 4\nout(a < b, a > b, a <= 3, a >= 4, a = 3, a <> 3, a == b)\n",
     "1 0 1 0 1 0 0\n"},
    {"AndOrShortCircuit", "Function t(x)\n out(\"t\" .. x)\n Return x\nEndFunction\nout(t(0) And t(1))\n"
                          "out(t(2) Or t(3))\nout(Nil Or \"d\", \"\" And 5)\n",
     "t0\n0\nt2\n2\nd \n"},
    {"NotAndTruth", "out(Not 0, Not 1, Not \"\", Not \"0\", Not Nil)\nx = 0\nIf x Then out(\"no\") Else out(\"zero is false\")\n",
     "1 0 1 0 1\nzero is false\n"},
    {"NilCountsAsZeroAndEmpty", "out(undefined + 1, undefined .. \"x\", undefined = 0, undefined = \"\")\n",
     "1 x 1 1\n"},
    {"Concatenation", "n = 5\nout(\"n=\" .. n .. \"!\", 1 / 3 .. \"\", n .. n)\n", "n=5! 0.33333333333333 55\n"},
    {"StringsAndEscapes", "out(\"tab\\there\", 'A', \"q\\\"\", $ff, %101, 0x10)\n", "tab\there 65 q\" 255 5 16\n"},
    {"Constants", "Const #TWICE = #TICKS * 2\nout(#TICKS, #TWICE, #MODE_READ)\n", "2 4 1005\n"},
    {"PrecedenceMix", "a = 2\nout(-a ^ 2, a .. a + 1, 1 + 2 = 3, a * 3 % 4, Not a = 2)\n", "-4 23 1 2 0\n"},
};
// The lambda names each test after its row, so names must be unique within an array and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Expressions, Programs, ::testing::ValuesIn(kExpressions),
                         [](const auto& info) { return std::string(info.param.name); });

// The numeric For is pinned down at its edges: a step of 0 counts as downward, so 2 To 1 enters
// and 2 To 3 does not, and a step that is not a number gives no round. Continue 2 and Break 2 act
// on the outer loop: i = 1 and 2 print 11 and 21, and i = 3 leaves both loops. Until can read
// locals of the body, so j = 0, 2, 4 ends with i at 3.
const Program kControl[] = {
    {"IfElseIfElse", "For i = 1 To 4\n If i = 1\n  out(\"one\")\n ElseIf i = 2 Then\n  out(\"two\")\n ElseIf i = 3\n"
                     "  out(\"three\")\n Else\n  out(\"many\")\n EndIf\nNext\n",
     "one\ntwo\nthree\nmany\n"},
    {"ShortIf", "x = 5\nIf x > 3 Then out(\"big\") out(\"still\") Else out(\"small\")\nIf x < 3 Then out(\"no\") EndIf\n",
     "big\nstill\n"},
    {"WhileBreakContinue", "i = 0\nWhile i < 10\n i = i + 1\n If i % 2 = 0 Then Continue\n If i > 7 Then Break\n"
                           " out(i)\nWend\n",
     "1\n3\n5\n7\n"},
    {"RepeatUntilSeesBodyLocals", "i = 0\nRepeat\n Local j = i * 2\n i = i + 1\nUntil j >= 4\nout(i)\n", "3\n"},
    {"RepeatForever", "n = 0\nRepeat\n n = n + 1\n If n = 3 Then Break\nForever\nout(n)\n", "3\n"},
    {"NumericFor", "For i = 1 To 3\n out(i)\nNext\nFor i = 3 To 1 Step -1\n out(i)\nNext\nFor i = 0 To 1 Step 0.5\n"
                   " out(i)\nNext\nFor i = 5 To 1\n out(\"never\")\nNext\n",
     "1\n2\n3\n3\n2\n1\n0\n0.5\n1\n"},
    // The first round sees exactly the start value, whatever the step.
    {"NumericForStartsExactly", "For i = 0.1 To 1 Step 0.7\n out(i = 0.1, i)\nNext\nst = 0.7\n"
                                "For i = 0.1 To 1 Step st\n out(i = 0.1)\nNext\nst = -0.7\nx = 1\n"
                                "For i = x To 0 Step st\n out(i = 1)\nNext\n",
     "1 0.1\n0 0.8\n1\n0\n1\n0\n"},
    {"NumericForOperandsConvert", "s = \"2\"\nFor i = s To \"3\"\n out(i)\nNext\nFor i = undefined To 1\n out(i)\nNext\n"
                                  "lim = \"1\"\nst = -1\nFor i = 2 To lim Step st\n out(i)\nNext\n",
     "2\n3\n0\n1\n2\n1\n"},
    {"NumericForEntryTests", "For i = 3 To n\n out(\"never\")\nNext\nst = 0\nFor i = 2 To 1 Step st\n out(i)\n"
                             " If i = 2 Then Break\nNext\nFor i = 1 To 3 Step (-1) ^ 0.5\n out(\"nan\")\nNext\n"
                             "nan = (-1) ^ 0.5\nFor i = 1 To 3 Step nan\n out(\"nan\")\nNext\n"
                             "For i = 1 To 1 Step st\n out(\"once\")\n Break\nNext\nFor i = 2 To 3 Step -st\n out(i)\n Break\nNext\n",
     "2\nonce\n"},
    {"NestedBreakAndContinueLevels", "For i = 1 To 3\n For j = 1 To 3\n  If j = 2 Then Continue 2\n  If i = 3 Then Break 2\n"
                                     "  out(i .. j)\n Next\nNext\nout(\"end\")\n",
     "11\n21\nend\n"},
    {"GenericForOverATable", "t = {10, 20, 30}\nFor k, v In t\n out(k, v)\nNext\n", "1 20\n2 30\n0 10\n"},
    {"GenericForWithAFunction", "Function count(state, i)\n If i >= state Then Return Nil\n Return i + 1, i * i\n"
                                "EndFunction\nFor i, sq In count, 3, 0\n out(i, sq)\nNext\n",
     "1 0\n2 1\n3 4\n"},
    {"Switch", "For i = 1 To 4\n Switch i\n Case 1, 2\n  out(\"low\")\n Case 3\n  out(\"three\")\n Default\n"
               "  out(\"other\")\n EndSwitch\nNext\nSwitch \"b\"\nCase \"a\"\n out(\"a\")\nCase \"b\"\n out(\"b\")\nEndSwitch\n",
     "low\nlow\nthree\nother\nb\n"},
    {"ColonSeparatesStatements", "a = 1 : b = a : out(a, b)\nIf a Then c = 2 : out(c) : Else out(\"no\")\n"
                                 "t = {v = 7}\nFunction t:get() Return self.v EndFunction\nx = t : out(x:get())\n",
     "1 1\n2\n7\n"},
    {"BareCallsBeforeClosers", "Function hi()\n out(\"hi\")\nEndFunction\nx = 1\nIf x Then hi Else out(\"no\")\n"
                               "If Not x Then out(\"no\") Else hi\nIf x Then hi EndIf\ni = 0\n"
                               "While i < 2 : i = i + 1 : hi Wend\n",
     "hi\nhi\nhi\nhi\nhi\n"},
    {"BlockScopes", "x = \"global\"\nBlock\n Local x = \"inner\"\n out(x)\nEndBlock\nout(x)\n", "inner\nglobal\n"},
};
INSTANTIATE_TEST_SUITE_P(Control, Programs, ::testing::ValuesIn(kControl),
                         [](const auto& info) { return std::string(info.param.name); });

// A call gives all its results only as the last item of a list; elsewhere, or in parentheses, it
// gives one. With three() returning 1, 2, 3, the table {three(), three()} holds 1 1 2 3. Extra
// arguments land in arg from index 0, with their count in arg.n. In i, t[i] = i + 1, 20 the index
// is read before i changes, so t[0] gets 20.
const Program kFunctions[] = {
    {"RecursionAndLocals", "Local Function fact(n)\n If n <= 1 Then Return 1\n Return n * fact(n - 1)\nEndFunction\n"
                           "out(fact(10))\n",
     "3628800\n"},
    {"MultipleResults", "Function three()\n Return 1, 2, 3\nEndFunction\na, b, c, d = three()\nout(a, b, c, d)\n"
                        "out(three())\nout((three()))\nt = {three(), three()}\nout(t[0], t[1], t[2], t[3])\n"
                        "Local x, y = 0, three()\nout(x, y)\n",
     "1 2 3 nil\n1 2 3\n1\n1 1 2 3\n0 1\n"},
    {"ReturnPassesOnAllResults", "Function three()\n Return 1, 2, 3\nEndFunction\nFunction more()\n Return 0, three()\n"
                                 "EndFunction\nFunction wrap()\n Return three()\nEndFunction\nout(more())\nout(wrap())\n"
                                 "out(more(), 9)\n",
     "0 1 2 3\n1 2 3\n0 9\n"},
    {"Varargs", "Function v(first, ...)\n Return first, arg.n, arg[0], arg[1]\nEndFunction\nout(v(\"a\", \"b\", \"c\"))\n"
                "Function w(...)\n Return arg.n\nEndFunction\nout(w())\n",
     "a 2 b c\n0\n"},
    {"ClosuresCountIndependently", "Function counter()\n Local n = 0\n Return Function()\n  n = n + 1\n  Return n\n"
                                   " EndFunction\nEndFunction\na = counter()\nb = counter()\na()\na()\nout(a(), b())\n",
     "3 1\n"},
    {"ClosuresInLoopsGetFreshLocals", "fs = {}\nFor i = 1 To 3\n Local j = i * 10\n fs[i] = Function() Return j "
                                      "EndFunction\nNext\nout(fs[1](), fs[2](), fs[3]())\n",
     "10 20 30\n"},
    {"ClosuresCaptureEachRoundOfTheLoopVariable", "fs = {}\nFor i = 1 To 3\n fs[i] = Function() Return i EndFunction\n"
                                                  " If i = 2 Then Continue\nNext\ngs = {}\nFor k, v In {5, 6}\n"
                                                  " gs[k] = Function() Return k .. v EndFunction\nNext\n"
                                                  "out(fs[1](), fs[2](), fs[3](), gs[0](), gs[1]())\n",
     "1 2 3 05 16\n"},
    {"UpvaluesThroughTwoLevels", "Function outer()\n Local v = \"deep\"\n Return Function()\n  Return Function() "
                                 "Return v EndFunction\n EndFunction\nEndFunction\nout(outer()()())\n",
     "deep\n"},
    {"SharedUpvalueAcrossClosures", "Function pair()\n Local n = 0\n Return Function() n = n + 1 EndFunction, "
                                    "Function() Return n EndFunction\nEndFunction\ninc, get = pair()\ninc()\ninc()\n"
                                    "out(get())\n",
     "2\n"},
    {"MethodsAndSelf", "obj = {n = 5}\nFunction obj:add(k)\n self.n = self.n + k\n Return self\nEndFunction\n"
                       "obj:add(2):add(3)\nout(obj.n)\nFunction obj.static(x)\n Return x * 2\nEndFunction\n"
                       "out(obj.static(4))\n",
     "10\n8\n"},
    {"TailCallsReturnTheirResults", "Function down(n)\n If n = 0 Then Return \"done\", n\n Return down(n - 1)\n"
                                    "EndFunction\nout(down(5000))\n",
     "done 0\n"},
    {"MultipleAssignmentSwaps", "a, b = 1, 2\na, b = b, a\nout(a, b)\nt = {}\ni = 0\ni, t[i] = i + 1, 20\n"
                                "out(i, t[0])\n",
     "2 1\n1 20\n"},
};
INSTANTIATE_TEST_SUITE_P(Functions, Programs, ::testing::ValuesIn(kFunctions),
                         [](const auto& info) { return std::string(info.param.name); });

// Items without a key count from 0 and sit beside named and explicit keys in one table. A name
// alone on a line is a call, and a single string or table argument needs no parentheses; out shows
// a table as the word table.
const Program kTables[] = {
    {"ConstructorsCountFromZero", "t = {\"a\", \"b\", x = 1, [\"y z\"] = 2, [10] = 3}\n"
                                  "out(t[0], t[1], t.x, t[\"y z\"], t[10])\n",
     "a b 1 2 3\n"},
    {"NestedFieldsAndIndexing", "t = {inner = {list = {5, 6}}}\nt.inner.list[1] = 7\nk = \"inner\"\n"
                                "out(t[k].list[0], t.inner.list[1])\n",
     "5 7\n"},
    {"BareCallsAndStringArgs", "Function hello()\n out(\"hi\")\nEndFunction\nhello\nout \"text\"\nout {1}\n",
     "hi\ntext\ntable\n"},
};
INSTANTIATE_TEST_SUITE_P(Tables, Programs, ::testing::ValuesIn(kTables),
                         [](const auto& info) { return std::string(info.param.name); });

// Code-generation corners: evaluation order, register reuse, jump lists.
const Program kCorners[] = {
    {"AssignmentEvaluatesTargetsFirst", "Local t = {x = 1}\nLocal u = t\nt, t.x = {x = 5}, 2\nout(t.x, u.x)\n", "5 2\n"},
    {"AndOrChainsInValues", "a, b, c = 1, 0, 5\nout(a And b Or c, (a Or b) And (c Or 9), a And c, b Or b)\n"
                            "x = Not (a < c)\ny = Not (a < c) Or \"fallback\"\nout(x, y)\n",
     "5 5 5 0\n0 fallback\n"},
    {"NotOfAndOrInValues", "a, b, z = 2147483648, 5, 0\nout(Not (a Or b), Not (z Or z), Not (a And z), ~(Not (a Or b)))\n"
                           "out(Not (~1) And 0.5, (Not a) Or b, Not (z And a) And b)\n",
     "0 1 1 4294967295\n0 5 5\n"},
    {"ConditionsWithConstantsOnTheLeft", "x = 4\nIf 3 < x And 10 >= x Then out(\"in\")\nIf 5 = x Or 4 = x Then out(\"eq\")\n",
     "in\neq\n"},
    {"ConcatOfCalls", "Function f() Return \"f\" EndFunction\nFunction g() Return 1, 2 EndFunction\n"
                      "out(f() .. g() .. \"s\" .. f())\n",
     "f1sf\n"},
    {"BreakInsideSwitchLeavesTheLoop", "For i = 1 To 5\n Switch i\n Case 3\n  Break\n Default\n  out(i)\n EndSwitch\nNext\n",
     "1\n2\n"},
    {"GotoOutOfALoopKeepsCapturedValues", "fs = {}\nFor i = 1 To 3\n Local v = i * 2\n fs[i] = Function() Return v EndFunction\n"
                                         " If i = 2 Then Goto out\nNext\nLabel out\nout(fs[1](), fs[2]())\n",
     "2 4\n"},
    {"RepeatClosuresAndContinue", "fs = {}\nn = 0\nRepeat\n n = n + 1\n Local k = n\n fs[n] = Function() Return k EndFunction\n"
                                  " If n = 1 Then Continue\nUntil n >= 3\nout(fs[1](), fs[2](), fs[3]())\n",
     "1 2 3\n"},
    {"NumericForConvertsStrings", "For i = \"2\" To \"4\"\n out(i)\nNext\n", "2\n3\n4\n"},
    {"TailCallFromVarargs", "Function pass(...)\n Return id(arg[0], arg[1])\nEndFunction\nFunction id(a, b) Return b, a EndFunction\n"
                            "out(pass(1, 2))\n",
     "2 1\n"},
    {"LocalsShadowAndRestore", "Local x = 1\nBlock\n Local x = x + 1\n Block\n  Local x = x * 10\n  out(x)\n EndBlock\n"
                               " out(x)\nEndBlock\nout(x)\n",
     "20\n2\n1\n"},
    {"UpvalueWrittenThroughTwoLevels", "Function outer()\n Local n = 0\n Function bump()\n  Return Function() n = n + 5 EndFunction\n"
                                       " EndFunction\n bump()()\n bump()()\n Return n\nEndFunction\nout(outer())\n",
     "10\n"},
};

// In t, t.x = {x = 5}, 2 the table for t.x is fixed before t changes, so the old table gets 2 and
// the new one keeps 5. Captured locals must keep their values on every way out of a round, by Goto
// and Continue as well as at its normal end.
INSTANTIATE_TEST_SUITE_P(Corners, Programs, ::testing::ValuesIn(kCorners),
                         [](const auto& info) { return std::string(info.param.name); });

// Forty listed items plus the three results of the open call fill indexes 0 to 42. The reads sit
// on both sides of 40, where the list hands over to the call, and of 32.
TEST_F(RoundTrip, LongConstructorWithAnOpenCallAtTheEnd) {
    std::string items;
    for (int i = 0; i < 40; ++i) items += std::to_string(i) + ", ";
    std::string out = Run("Function three() Return \"a\", \"b\", \"c\" EndFunction\nt = {" + items +
                          "three()}\nout(t[0], t[31], t[32], t[39], t[40], t[41], t[42])\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "0 31 32 39 a b c\n");
}

TEST_F(RoundTrip, GosubReturnsAfterTheJump) {
    // At the label i is not the loop variable, which is visible only inside the loop, but an
    // undefined global; nil counts as 0, so i * 10 prints 0 in both rounds. The six arguments need
    // temporary room while the loop is suspended, and back 1 and back 2 show that its variable was
    // not overwritten.
    std::string out = Run("For i = 1 To 2\n Gosub show\n out(\"back\", i)\nNext\nEnd\n"
                          "Label show\n out(\"in label\", i * 10, \"temporaries\", 1, 2, 3)\nReturn\n");
    // End is not defined here: calling nil stops the run after the loop
    EXPECT_EQ(out, "in label 0 temporaries 1 2 3\nback 1\nin label 0 temporaries 1 2 3\nback 2\n");
    EXPECT_EQ(code, kErrFunctionNotFound);  // "Function %s not found!" for End
}

TEST_F(RoundTrip, CommandsJumpToLabelsFromInsideLoops) {
    // jump(n) behaves like an event that jumps to a label from a command.
    std::string source =
        "Local total = 0\nFor i = 1 To 3\n jump(TARGET)\n total = total + i\nNext\nout(\"total\", total)\n"
        "Goto finish\nLabel tick\n t = {1, 2, 3}\n out(\"tick\", t[2])\nReturn\nLabel finish\n";
    // The label's instruction index is known only after compiling, so a first compile with 0 in
    // place of TARGET finds it and a second one uses it. Both numbers must compile to the same
    // number of instructions, or the label would move between the two.
    compiler::CompileResult probe = CompileSnippet(
        std::string(source).replace(source.find("TARGET"), 6, "0"));
    ASSERT_TRUE(probe.ok());
    uint32_t tick = 0;
    for (const auto& [name, index] : probe.labels) {
        if (name == "tick") tick = index;
    }
    std::string out = Run(std::string(source).replace(source.find("TARGET"), 6, std::to_string(tick)));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "tick 3\ntick 3\ntick 3\ntotal 6\n");
}

TEST_F(RoundTrip, BackwardGosubFromALaterStretchKeepsItsLoop) {
    // The label code stands before the loops in the source, yet runs while both are active. Its
    // table and string must not land on their state, which the pairs 1 1 to 2 2 in order confirm.
    // tmp[2] is 7 because indexes start at 0.
    std::string out = Run("Goto main\nLabel early\n tmp = {9, 8, 7}\n out(\"early\", tmp[2] .. \"!\")\nReturn\n"
                          "Label main\nFor i = 1 To 2\n For j = 1 To 2\n  Gosub early\n  out(i, j)\n Next\nNext\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "early 7!\n1 1\nearly 7!\n1 2\nearly 7!\n2 1\nearly 7!\n2 2\n");
}

// Names also match without regard to case: Gosub(Sub) finds Label(SUB) and Goto(Done) finds
// Label(done). The Goto keeps the main program from running into the label code and its Return.
TEST_F(RoundTrip, LabelNamesMayStandInParentheses) {
    EXPECT_EQ(Run("Gosub(Sub)\nGoto(Done)\nLabel(SUB)\n out(\"sub\")\nReturn\nLabel(done)\nout(\"done\")\n"),
              "sub\ndone\n");
    EXPECT_EQ(code, 0);
}

// A command may ask to run again after the label's code returns: the
// machine resumes at the instruction before the CALL, which for a call
// without arguments reloads the command.
TEST_F(RoundTrip, CommandsRunAgainAfterAGosubReturn) {
    // The search for TARGET below is case-sensitive, so it passes over the variable target in
    // front of it, which again() reads as a global.
    std::string source = "target = TARGET\nFor i = 1 To 2\n again()\n out(\"after\", i)\nNext\nGoto done\n"
                         "Label sub\n out(\"sub\")\nReturn\nLabel done\n";
    compiler::CompileResult probe = CompileSnippet(std::string(source).replace(source.find("TARGET"), 6, "0"));
    ASSERT_TRUE(probe.ok());
    uint32_t sub = probe.labels[0].second;
    // The line sub appears once: the first call gosubs and is run again after the Return, this
    // time returning 0, and in round 2 the counter is already past its first call, so only after 2
    // is added.
    EXPECT_EQ(Run(std::string(source).replace(source.find("TARGET"), 6, std::to_string(sub))),
              "sub\nafter 1\nafter 2\n");
    EXPECT_EQ(code, 0);
}

TEST_F(RoundTrip, GosubReturnWithoutGosubStopsWith1040) {
    // Return in the main program goes back from a Gosub, so with none pending it is an error and
    // not a quiet end of the script.
    Run("out(1)\nReturn\nout(2)\n");
    EXPECT_EQ(code, kErrReturnWithoutGosub);
}

TEST_F(RoundTrip, RunTimeErrorsNameLineAndFunction) {
    Run("x = 1\nFunction divide(a, b)\n Return a / b\nEndFunction\nout(divide(1, 2))\ny = divide(1, 0)\n");
    EXPECT_EQ(code, kErrDivisionByZero);
    EXPECT_EQ(Errors.currentLine, 3);
    EXPECT_STREQ(Errors.currentCommand, "divide");
}

TEST_F(RoundTrip, ErrorsInIncludedFilesResolveThroughTheRanges) {
    Run("a = 1\n@INCLUDE \"lib.kls\"\nb = 2\nboom()\n",
        {{"lib.kls", "Function boom()\n Local t = {}\n Return t.missing\nEndFunction\n"}});
    EXPECT_EQ(code, kErrFieldNotInitialized);  // "Table field %s was not initialized!"
    // Applets carry the ranges; the report maps the compiled line back.
    FreeIncludeRanges();
    // Rebuilds the range list that the position lookup needs, from the compiler's source map. The
    // list is not tied to the machine, so it is emptied before and after, or ranges would reach
    // later tests.
    for (const compiler::LineRange& r : compiled.sourceMap.ranges()) {
        auto* range = new IncludeRange();
        range->firstLine = r.firstLine;
        range->lastLine = r.lastLine;
        range->sourceStart = r.sourceStart;
        std::snprintf(range->fileName, sizeof range->fileName, "%s", r.fileName.c_str());
        AppendIncludeRange(range);
    }
    RegistrySetString(L, "script", ":none:");
    ErrorPosition pos = ResolveErrorPosition(L);
    EXPECT_EQ(pos.file, "lib.kls");
    EXPECT_EQ(pos.line, 3);
    FreeIncludeRanges();
}

// The machine names the variable that held a bad value from the code the
// compiler emitted (globals, locals, fields, method objects).
TEST_F(RoundTrip, ErrorMessagesNameTheVariables) {
    struct Case {
        const char* source;
        ErrorCode code;
        const char* arg;
    };
    // The form tells what was missing: {} follows a table name, () a function name, and a field
    // stands in quotes. In t.method(1) the table exists but the field does not, so the field is
    // reported and not a missing function.
    const Case cases[] = {
        {"x = undefinedtable.field\n", kErrTableNotFound, "undefinedtable{}"},
        {"missingfunction(1)\n", kErrFunctionNotFound, "missingfunction()"},
        {"Local loc\nloc.x = 1\n", kErrTableNotFound, "loc{}"},
        {"t = {}\nt.sub.deeper = 1\n", kErrFieldNotInitialized, "\"sub\""},
        {"t = {}\nt.method(1)\n", kErrFieldNotInitialized, "\"method\""},
        {"nothing:method()\n", kErrTableNotFound, "nothing{}"},
    };
    for (const Case& c : cases) {
        // Each case gets a new machine and a cleared error state, so a table t or an error text
        // left by an earlier script cannot affect the next one.
        TearDown();
        SetUp();
        Run(c.source);
        EXPECT_EQ(code, c.code) << c.source;
        EXPECT_STREQ(Errors.argText, c.arg) << c.source;
    }
}

TEST_F(RoundTrip, FailingCommandsReportTheCallingLine) {
    Run("x = 1\n\nfail(1041)\n");
    EXPECT_EQ(code, kErrObjectNotFound);
    EXPECT_EQ(Errors.currentLine, 3);
}

}  // namespace
}  // namespace kal::test
