// The emitted records: loadable for every construct, compact registers,
// constant operands, debug information and the label conventions.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/compile_helpers.h"
#include "tools/record_check.h"
#include "format/opcodes.h"

namespace kal::test {
namespace {

using bytecode::FunctionRecord;

// Compiles snippets in memory and inspects the function records that come out: opcodes, operands,
// registers, line information, locals and labels. CompileOk hands over the main record, which
// tests read with Opcodes, Count or a loop over the code; tests that need label positions call
// CompileSnippet themselves. CheckRecord returns an empty string for a record that passes, and
// Listing is there to explain a failure. A failed compile is only recorded by CompileOk, since a
// fatal assertion cannot be used in a function that returns a value, so the test goes on with
// whatever r.main holds.
FunctionRecord CompileOk(const std::string& source) {
    compiler::CompileResult r = CompileSnippet(source);
    EXPECT_TRUE(r.ok()) << source << "\n" << (r.ok() ? "" : r.error->Format());
    return r.main;
}

std::vector<uint32_t> Opcodes(const FunctionRecord& f) {
    std::vector<uint32_t> ops;
    for (uint32_t i : f.code) ops.push_back(GetOpcode(i));
    return ops;
}

// Adds each comparison as 0 or 1. Only the function's own code is counted; nested functions sit in
// prototypes and have to be counted separately.
int Count(const FunctionRecord& f, uint32_t op) {
    int n = 0;
    for (uint32_t i : f.code) n += GetOpcode(i) == op;
    return n;
}

struct Construct {
    const char* name;
    const char* source;
};

class EveryConstruct : public ::testing::TestWithParam<Construct> {};

TEST_P(EveryConstruct, PassesTheLoaderRules) {
    FunctionRecord f = CompileOk(GetParam().source);
    EXPECT_EQ(CheckRecord(f), "") << Listing(f);
}

// Some rows combine features that are easy to break together. ClosuresInLoops leaves a loop by
// Break while a local is captured, and its Until reads a local of the body.
// GotoLeavesCapturingBlock does the same by Goto, and GosubFromLoops jumps from two nested loops
// into code with a local and a loop of its own.
const Construct kConstructs[] = {
    {"Assignments", "a = 1\nb, c = 2, 3\na, b = b, a\nt = {}\nt.x, t[1] = 1, 2\nLocal l = t.x\n"},
    {"MultipleResults", "Function f()\n Return 1, 2, 3\nEndFunction\na, b, c = f()\nt = {f()}\nDebugPrint(f())\n"
                        "Local x, y = f(), f()\n"},
    {"IfChain", "If a = 1\n b = 1\nElseIf a = 2 Then\n b = 2\nElse\n b = 3\nEndIf\n"},
    {"ShortIf", "If a Then b = 1 Else b = 2\nIf a > 1 Then DebugPrint(a) x = 1\n"},
    {"Loops", "While a < 10\n a = a + 1\n If a = 3 Then Continue\n If a = 8 Then Break\nWend\n"
              "Repeat\n a = a - 1\nUntil a <= 0\nRepeat\n Break\nForever\n"},
    {"NumericFor", "For i = 10 To 1 Step -1\n s = s + i\nNext i\nFor j = 1 To n\n Continue\nNext\n"},
    {"GenericFor", "For k, v In t\n DebugPrint(k, v)\nNext\nFor a, b, c, d In Pairs(t)\n Break\nNext\n"},
    {"NestedLoopsBreakLevels", "For i = 1 To 3\n For j = 1 To 3\n  If j = 2 Then Break 2\n  Continue 2\n Next\nNext\n"},
    {"Functions", "Function add(a, b)\n Return a + b\nEndFunction\nLocal Function fact(n)\n If n <= 1 Then Return 1\n"
                  " Return n * fact(n - 1)\nEndFunction\nt = {}\nFunction t.m(x)\nEndFunction\n"
                  "Function t:self_method(x)\n Return self, x\nEndFunction\n"},
    {"Varargs", "Function v(a, ...)\n Return arg.n, arg[0]\nEndFunction\nDebugPrint(v(1, 2, 3))\n"},
    {"Closures", "Function counter()\n Local n = 0\n Return Function()\n  n = n + 1\n  Return n\n EndFunction\n"
                 "EndFunction\nc = counter()\nFunction outer()\n Local a = 1\n Function mid()\n  Return Function() "
                 "Return a EndFunction\n EndFunction\n Return mid\nEndFunction\n"},
    {"ClosuresInLoops", "fs = {}\nFor i = 1 To 3\n Local j = i\n fs[i] = Function() Return j EndFunction\n"
                        " If i = 2 Then Break\nNext\nRepeat\n Local k = 1\n g = Function() Return k EndFunction\n"
                        "Until k\n"},
    {"Operators", "x = a + b - c * d / e \\ f % g ^ h\ny = a << 1 | b >> 2 & c ~ d\nz = ~a .. -b .. \"s\"\n"
                  "w = a = b Or a <> b And a < b Or a <= b Or a > b Or a >= b\nv = Not a\nu = Not (a And b)\n"},
    {"Tables", "t = {1, 2, 3, x = 1, [\"y\"] = 2, [10] = 3, {4, 5}, f()}\nu = t.x.y.z\nt[a][b] = t[c]\n"},
    {"MethodCalls", "obj:go(1, 2)\nx = obj:get()\nobj.inner:call \"text\"\nobj:tab {1}\n"},
    {"LabelsAndGosub", "Gosub sub\nGoto done\nLabel sub\n DebugPrint(1)\nReturn\nLabel done\nEnd\n"},
    {"GosubFromLoops", "For i = 1 To 3\n While 1\n  Gosub s\n  Break\n Wend\nNext\nEnd\nLabel s\n"
                       "Local k = {1, 2}\nFor j = 1 To 2\nNext\nReturn\n"},
    {"GotoLeavesCapturingBlock", "For i = 1 To 2\n Local c = i\n f = Function() Return c EndFunction\n"
                                 " Goto out\nNext\nLabel out\n"},
    {"Switch", "Switch x\nCase 1, 2\n y = 1\nCase \"a\"\n y = 2\nDefault\n y = 3\nEndSwitch\n"},
    {"Blocks", "Block\n Local a = 1\n f = Function() Return a EndFunction\nEndBlock\n"},
    {"BareCommandCalls", "WaitLeftMouse\nEnd\nobj.method\n"},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Constructs, EveryConstruct,
                         ::testing::ValuesIn(kConstructs),
                         [](const auto& info) { return std::string(info.param.name); });

// The check above is the machine's loader: it must refuse broken records.
TEST(Codegen, TheLoaderCheckRefusesBrokenRecords) {
    FunctionRecord f = CompileOk("x = 1\n");
    // The record has to pass before it is damaged, otherwise the refusals below would prove
    // nothing.
    ASSERT_EQ(CheckRecord(f), "");
    FunctionRecord noReturn = f;
    noReturn.code.pop_back();
    // Dropped together with the instruction so that both lists keep the same length and the
    // missing final return is what gets refused.
    noReturn.lineInfo.pop_back();
    EXPECT_NE(CheckRecord(noReturn), "");
    FunctionRecord badRegister = f;
    badRegister.registerCount = 0;
    EXPECT_NE(CheckRecord(badRegister), "");
}

TEST(Codegen, MoreConstantsThanAnOperandCanNameGoThroughRegisters) {
    std::string src;
    // Names x0 to x399 and numbers 1000 to 1399 are all different, so sharing equal constants
    // cannot keep the pool small.
    for (int i = 0; i < 400; ++i) src += "x" + std::to_string(i) + " = y + " + std::to_string(1000 + i) + "\n";
    FunctionRecord f = CompileOk(src);
    EXPECT_EQ(CheckRecord(f), "");
    EXPECT_GT(f.constants.size(), 600u);
}

TEST(Codegen, ConstantsAreOperandsAndRegistersStayCompact) {
    FunctionRecord f = CompileOk("Local a, b = 1, 2\nLocal c = a * 1000 + b\n");
    // a, b, c and one temporary at most.
    EXPECT_LE(f.registerCount, 4);
    bool constantOperand = false;
    for (uint32_t i : f.code) {
        // An operand at or above kRKConstantBase names a constant, a lower one names a register.
        // Here C of the multiplication should be the constant 1000.
        if (GetOpcode(i) == OP_MUL) constantOperand = GetC(i) >= kRKConstantBase;
    }
    EXPECT_TRUE(constantOperand) << Listing(f);
    // The 1000 must not be copied into a register first. The small values 1 and 2 do not count
    // here, because integers like these are loaded by OP_LOAD_INT.
    EXPECT_EQ(Count(f, OP_LOAD_CONST), 0) << Listing(f);
}

TEST(Codegen, LineInfoNamesTheLineOfEachStatement) {
    FunctionRecord f = CompileOk("a = 1\n\nDebugPrint(a,\n  2)\nb = 3\n");
    // One line entry belongs to each instruction, which is why the loop may use the same pc for
    // both lists.
    ASSERT_EQ(f.lineInfo.size(), f.code.size());
    // the call belongs to the line of its name, its arguments may follow
    for (size_t pc = 0; pc < f.code.size(); ++pc) {
        if (GetOpcode(f.code[pc]) == OP_CALL) {
            EXPECT_EQ(f.lineInfo[pc], 3);
        }
        if (GetOpcode(f.code[pc]) == OP_SET_GLOBAL && pc + 1 < f.code.size() &&
            GetOpcode(f.code[pc + 1]) == OP_RETURN) {
            EXPECT_EQ(f.lineInfo[pc], 5);
        }
    }
    EXPECT_EQ(f.lineInfo[0], 1);
}

TEST(Codegen, LocalRangesAndUpvalueNames) {
    FunctionRecord f = CompileOk("Local a = 1\nBlock\n Local b = 2\n c = b\nEndBlock\n"
                                 "Function g()\n Local x = a\n Return Function() Return x + a EndFunction\nEndFunction\n");
    ASSERT_GE(f.locals.size(), 2u);
    EXPECT_EQ(f.locals[0].name, "a");
    EXPECT_EQ(f.locals[1].name, "b");
    EXPECT_LT(f.locals[1].firstInstruction, f.locals[1].endInstruction);
    // The range of b ends with its block, while a stays active to the end of the main code, so b
    // may not outlive a.
    EXPECT_LE(f.locals[1].endInstruction, f.locals[0].endInstruction);
    // Only g is a direct child of the main function; the anonymous function is found among the
    // prototypes of g.
    ASSERT_EQ(f.prototypes.size(), 1u);
    const FunctionRecord& g = f.prototypes[0];
    EXPECT_EQ(g.lineDefined, 6);
    EXPECT_FALSE(g.source.has_value());  // inherits the main source
    // The x in g is its own local, so a is all it takes from outside. The inner function takes
    // both x and a.
    EXPECT_EQ(g.upvalueNames, (std::vector<std::optional<std::string>>{"a"}));
    ASSERT_EQ(g.prototypes.size(), 1u);
    EXPECT_EQ(g.prototypes[0].upvalueNames, (std::vector<std::optional<std::string>>{"x", "a"}));
    EXPECT_EQ(f.source, std::optional<std::string>("main.kls"));
}

TEST(Codegen, ReturnInTheMainBlockIsAGosubReturn) {
    FunctionRecord f = CompileOk("Label a\nReturn\nFunction g()\n Return\nEndFunction\n");
    ASSERT_GE(f.code.size(), 2u);
    EXPECT_EQ(GetOpcode(f.code[0]), OP_RETURN);
    // C = 1 marks a return from a gosub. A Return inside a function must not carry it, and neither
    // may the return that ends the main block.
    EXPECT_EQ(GetC(f.code[0]), 1u);
    const FunctionRecord& g = f.prototypes[0];
    EXPECT_EQ(GetOpcode(g.code[0]), OP_RETURN);
    EXPECT_NE(GetC(g.code[0]), 1u);
    EXPECT_NE(GetC(f.code.back()), 1u);  // the end of the main block
}

TEST(Codegen, LabelsAreInstructionIndexesAndGosubPushesAReturn) {
    // Three spellings of one label: names are compared without regard to case and stored in lower
    // case.
    compiler::CompileResult r = CompileSnippet("x = 1\nGosub Later\nGoto later\nLabel LATER\nEnd\n");
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.labels.size(), 1u);
    EXPECT_EQ(r.labels[0].first, "later");
    uint32_t target = r.labels[0].second;
    int gosubs = 0, gotos = 0;
    for (size_t pc = 0; pc < r.main.code.size(); ++pc) {
        uint32_t i = r.main.code[pc];
        if (GetOpcode(i) != OP_JUMP) continue;
        // The offset counts from the instruction after the jump, so a jump at 2 that holds 1 lands
        // on 2 + 1 + 1 = 4. Gosub and Goto share this opcode and differ only in their flags.
        EXPECT_EQ(pc + 1 + GetSJ(i), target);
        (GetJumpFlags(i) == kJumpGosub ? gosubs : gotos)++;
    }
    EXPECT_EQ(gosubs, 1);
    EXPECT_EQ(gotos, 1);
}

// Code reached by a gosub runs in the frame of the code that jumped: the
// label's registers must not overlap the loop registers live at the jump.
TEST(Codegen, LabelCodeKeepsOffTheRegistersOfEarlierZones) {
    compiler::CompileResult r = CompileSnippet(
        "For i = 1 To 3\n Gosub show\nNext\nEnd\nLabel show\n DebugPrint(i * 2, \"x\")\nReturn\n");
    ASSERT_TRUE(r.ok());
    const FunctionRecord& f = r.main;
    uint32_t labelAt = r.labels[0].second;
    int loopTop = -1;
    for (size_t pc = 0; pc < labelAt; ++pc) {
        // Register A is the first one of the loop, and A + 2 is the highest one that must survive
        // the gosub.
        if (GetOpcode(f.code[pc]) == OP_NUM_FOR_LOOP) loopTop = static_cast<int>(GetA(f.code[pc])) + 2;
    }
    // Also fails when no loop instruction was found, because loopTop is then still -1.
    ASSERT_GE(loopTop, 2);
    for (size_t pc = labelAt; pc < f.code.size(); ++pc) {
        uint32_t i = f.code[pc];
        // Only instructions that write register A can destroy a loop register, so the others are
        // passed over.
        if (OpcodeHas(GetOpcode(i), kModeSetsA)) {
            EXPECT_GT(static_cast<int>(GetA(i)), loopTop) << Listing(f);
        }
    }
    // padding locals keep "register n is the n-th active local" true
    int padding = 0;
    for (const auto& l : f.locals) padding += l.name == std::optional<std::string>("(gosub zone)");
    EXPECT_GT(padding, 0);
    EXPECT_EQ(CheckRecord(f), "");
}

TEST(Codegen, ManyLabelZonesFallBackToSharedRegisters) {
    std::string src = "For i = 1 To 2\n Gosub z0\nNext\nGoto done\n";
    for (int k = 0; k < 300; ++k) {
        std::string decl = k < 20 ? "Local v" : "v";  // top-level locals never end: keep them few
        // Every zone builds a table of three items and calls DebugPrint with two arguments, so
        // each needs several temporary registers.
        src += "Label z" + std::to_string(k) + "\n" + decl + std::to_string(k) + " = {1, 2, 3}\n" +
               "DebugPrint(\"zone\", " + std::to_string(k) + ", a .. b .. c)\nReturn\n";
        if (k == 49) src += "Block\nEndBlock\n";
    }
    compiler::CompileResult r = CompileSnippet(src + "Label done\n");
    ASSERT_TRUE(r.ok()) << r.error->Format();
    // The labels z0 to z299 and the final done make 301.
    EXPECT_EQ(r.labels.size(), 301u);
    // Registers set apart for each of 300 zones would add up, so the limit has to hold even though
    // the zones share.
    EXPECT_LE(r.main.registerCount, kMaxRegisters);
    EXPECT_EQ(CheckRecord(r.main), "");
}

TEST(Codegen, ReturnOfACallIsATailCall) {
    FunctionRecord f = CompileOk("Function g(x)\n Return h(x)\nEndFunction\n");
    std::vector<uint32_t> ops = Opcodes(f.prototypes[0]);
    ASSERT_GE(ops.size(), 3u);
    // Asks only that a tail call is present, not where, so a return may still follow it.
    EXPECT_NE(std::find(ops.begin(), ops.end(), OP_TAIL_CALL), ops.end());
}

TEST(Codegen, MethodCallsPassTheObjectFirst) {
    FunctionRecord f = CompileOk("obj:move(5)\n");
    // obj, copy as first argument, look up the method, the argument, call
    EXPECT_EQ(Opcodes(f), (std::vector<uint32_t>{OP_GET_GLOBAL, OP_COPY, OP_GET_FIELD, OP_LOAD_INT, OP_CALL,
                                                 OP_RETURN}));
    uint32_t call = f.code[4];
    // B is the number of arguments plus one: two arguments give 3.
    EXPECT_EQ(GetB(call), 3u);  // two arguments: the object and 5
    // The function sits in register A of the call and its arguments follow it, so the copied
    // object must land in A + 1.
    EXPECT_EQ(GetA(f.code[1]), GetA(call) + 1);
}

TEST(Codegen, ConstructorsStoreListItemsFromKeyZeroInBlocks) {
    std::string items;
    // Each item ends in a comma, the last one too, so the constructor also has to accept a
    // trailing comma.
    for (int i = 0; i < 40; ++i) items += std::to_string(i + 100) + ", ";
    FunctionRecord f = CompileOk("t = {" + items + "}\n");
    std::vector<uint32_t> bx;
    for (uint32_t i : f.code) {
        // Bx holds the last key of the stored block. The 40 items make one block of 32 and one of
        // 8.
        if (GetOpcode(i) == OP_STORE_LIST) bx.push_back(GetBx(i));
    }
    // keys 0..31 (Bx 31), then keys 32..39 (Bx 32 + 7)
    EXPECT_EQ(bx, (std::vector<uint32_t>{31, 39}));
}

TEST(Codegen, ComparisonsProduceOneOrZero) {
    FunctionRecord f = CompileOk("x = a < b\n");
    EXPECT_EQ(Opcodes(f), (std::vector<uint32_t>{OP_GET_GLOBAL, OP_GET_GLOBAL, OP_TEST_LT, OP_JUMP, OP_LOAD_INT,
                                                 OP_LOAD_INT, OP_SET_GLOBAL, OP_RETURN}));
    EXPECT_EQ(GetB(f.code[4]), 0u);  // false, then skip
    // C = 1 makes the load of 0 skip the next instruction. Without it a false comparison would run
    // on into the load of 1, and x would be 1 either way.
    EXPECT_EQ(GetC(f.code[4]), 1u);
    EXPECT_EQ(GetB(f.code[5]), 1u);  // true
}

TEST(Codegen, GenericForPreparesAndLoops) {
    FunctionRecord f = CompileOk("For k, v In t\n x = k\nNext\n");
    int prep = -1, loop = -1;
    for (size_t pc = 0; pc < f.code.size(); ++pc) {
        if (GetOpcode(f.code[pc]) == OP_GEN_FOR_PREP) prep = static_cast<int>(pc);
        if (GetOpcode(f.code[pc]) == OP_GEN_FOR_LOOP) loop = static_cast<int>(pc);
    }
    ASSERT_GE(prep, 0);
    ASSERT_GT(loop, prep);
    // Preparing jumps straight to the loop instruction, not into the body, so the iterator is
    // asked before the first round.
    EXPECT_EQ(prep + 1 + GetSBx(f.code[prep]), loop);
    // C is the number of loop variables minus one, so k and v give 1.
    EXPECT_EQ(GetC(f.code[loop]), 1u);  // two loop variables
    EXPECT_EQ(GetOpcode(f.code[loop + 1]), OP_JUMP);
    // the iterator call needs three registers above the variables
    EXPECT_GE(f.registerCount, GetA(f.code[loop]) + 2 + 2 + 3);
}

// The first round's test costs nothing when start, limit and step are
// literals, one comparison when only the sign of the step is known, and
// number conversions only for operands that are not number literals.
TEST(Codegen, NumericForEntryTestFitsWhatIsKnown) {
    // Expected counts: tests are the comparisons before the first round, multiplies the
    // conversions of operands to numbers.
    struct Case {
        const char* source;
        int tests, multiplies;
    };
    // In the row with a, b and Step -2 both bounds are converted, giving 2 multiplications, and
    // the known sign leaves 1 comparison. With Step s only s is converted, but its sign is open
    // until run time, which takes 4 comparisons.
    const Case cases[] = {
        {"For i = 1 To 3\n x = i\nNext\n", 0, 0},
        {"For i = 5 To 1\n x = i\nNext\n", 0, 0},
        {"For i = 1 To n\n x = i\nNext\n", 1, 1},
        {"For i = a To b Step -2\n x = i\nNext\n", 1, 2},
        {"For i = 1 To 9 Step s\n x = i\nNext\n", 4, 1},
    };
    for (const Case& c : cases) {
        FunctionRecord f = CompileOk(c.source);
        // Both opcodes are added up, so the test does not fix which of them a given direction
        // uses.
        EXPECT_EQ(Count(f, OP_TEST_LE) + Count(f, OP_TEST_LT), c.tests) << c.source << Listing(f);
        EXPECT_EQ(Count(f, OP_MUL), c.multiplies) << c.source << Listing(f);
        // The loop instruction is expected even for 5 To 1, where the start already lies past the
        // limit.
        EXPECT_EQ(Count(f, OP_NUM_FOR_LOOP), 1) << c.source;
        EXPECT_EQ(CheckRecord(f), "") << Listing(f);
    }
}

}  // namespace
}  // namespace kal::test
