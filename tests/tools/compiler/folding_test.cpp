// Constant folding follows the machine's arithmetic and leaves operations
// that fail at run time to the machine.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "tools/compile_helpers.h"
#include "tools/record_check.h"
#include "format/opcodes.h"

namespace kal::test {
namespace {

// The constant that "x = expr" stores, when the right side folded to one.
struct Folded {
    // Stays false unless FoldOf recognises a single constant load, so an expression left to the
    // machine is reported as not folded.
    bool folded = false;
    bytecode::Constant value;
};

// Judges folding by the shape of the compiled code. A folded assignment is exactly three
// instructions, beginning with a constant load and a global store; a longer sequence means some
// work was left for run time.
Folded FoldOf(const std::string& expr) {
    compiler::CompileResult r = CompileSnippet("x = " + expr + "\n");
    EXPECT_TRUE(r.ok()) << expr << ": " << (r.ok() ? "" : r.error->Format());
    Folded out;
    const auto& code = r.main.code;
    // The size is tested first, which keeps the reads of code[0] and code[1] in range.
    if (code.size() != 3 || GetOpcode(code[1]) != OP_SET_GLOBAL) return out;
    uint32_t load = code[0];
    // An integer load carries its value in the B field of the instruction, while other constants
    // are looked up in the record's table through Bx. With another kind of load the result stays
    // unfolded.
    if (GetOpcode(load) == OP_LOAD_INT) {
        out.folded = true;
        out.value = bytecode::Constant::Num(GetB(load));
    } else if (GetOpcode(load) == OP_LOAD_CONST) {
        out.folded = true;
        out.value = r.main.constants[GetBx(load)];
    }
    return out;
}

struct NumberCase {
    const char* expr;
    double value;
};

class FoldsToNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FoldsToNumber, Value) {
    Folded f = FoldOf(GetParam().expr);
    // The two assertions must come before the comparison: without them an unfolded expression or a
    // string constant would be judged by a number field that holds no result. The comparison
    // itself is exact, with no tolerance.
    ASSERT_TRUE(f.folded) << GetParam().expr;
    ASSERT_EQ(f.value.type, bytecode::ConstantType::Number) << GetParam().expr;
    EXPECT_EQ(f.value.number, GetParam().value) << GetParam().expr;
}

INSTANTIATE_TEST_SUITE_P(
    MachineRules, FoldsToNumber,
    ::testing::Values(NumberCase{"1 + 2 * 3", 7}, NumberCase{"(1 + 2) * 3", 9}, NumberCase{"2 ^ 3 ^ 2", 512},
                      NumberCase{"-2 ^ 2", -4}, NumberCase{"7 \\ 2", 3}, NumberCase{"-7 \\ 2", -3},
                      NumberCase{"-7 % 2", -1}, NumberCase{"7.9 % 4", 3}, NumberCase{"1 << 32", 1},
                      NumberCase{"-1 >> 28", 15}, NumberCase{"~0", 4294967295.0},
                      NumberCase{"4294967295 & -1", 4294967295.0}, NumberCase{"$F0 | $0F", 255},
                      NumberCase{"6 ~ 3", 5}, NumberCase{"1 / 4", 0.25}, NumberCase{"3 = 3", 1},
                      NumberCase{"3 <> 3", 0}, NumberCase{"2 < 1", 0}, NumberCase{"2 >= 2", 1},
                      NumberCase{"\"b\" > \"a\"", 1}, NumberCase{"\"ab\" < \"abc\"", 1},
                      NumberCase{"Not 0", 1}, NumberCase{"Not \"\"", 1}, NumberCase{"Not \"0\"", 0},
                      NumberCase{"Not Nil", 1}, NumberCase{"0 Or 5", 5}, NumberCase{"0 And 5", 0},
                      NumberCase{"\"\" Or 3", 3}, NumberCase{"True + True", 2}, NumberCase{"-Nil", 0},
                      NumberCase{"#MODE_READ + 1", 1006}, NumberCase{"1 + 2 = 3 And 4", 4}));

TEST(Folding, ConcatenationUsesTheMachinesNumberText) {
    // The spaces around the operator matter, because the lexer rejects digits that touch it, as in
    // 1..2. The last two numbers join as text, 100 and 0.1 giving 1000.1.
    Folded f = FoldOf("\"n=\" .. 1 / 3 .. \"|\" .. 100 .. 0.1");
    ASSERT_TRUE(f.folded);
    EXPECT_EQ(f.value.text, "n=0.33333333333333|1000.1");
}

TEST(Folding, UserConstantsFoldLikeLiterals) {
    compiler::CompileResult r = CompileSnippet("Const #W = 320\nConst #NAME = \"k\"\nx = #W * 2\ny = #NAME .. #W\n");
    ASSERT_TRUE(r.ok());
    // The source has two assignments, so the three-instruction test of FoldOf does not apply. The
    // folded results, 320 * 2 = 640 and the joined text, are looked for in the constant table
    // instead.
    EXPECT_NE(std::find(r.main.constants.begin(), r.main.constants.end(), bytecode::Constant::Num(640)),
              r.main.constants.end());
    EXPECT_NE(std::find(r.main.constants.begin(), r.main.constants.end(), bytecode::Constant::Str("k320")),
              r.main.constants.end());
}

struct KeptCase {
    const char* expr;
    uint32_t opcode;
};

class LeftToRunTime : public ::testing::TestWithParam<KeptCase> {};

// These raise an error (or depend on values) at run time: no folding.
TEST_P(LeftToRunTime, KeepsTheInstruction) {
    compiler::CompileResult r = CompileSnippet(std::string("x = ") + GetParam().expr + "\n");
    ASSERT_TRUE(r.ok());
    bool found = false;
    // The instruction may stand anywhere in the code, since loads of its operands can come before
    // it.
    for (uint32_t i : r.main.code) found = found || GetOpcode(i) == GetParam().opcode;
    EXPECT_TRUE(found) << GetParam().expr << "\n" << Listing(r.main);
    EXPECT_EQ(CheckRecord(r.main), "");
}

INSTANTIATE_TEST_SUITE_P(Errors, LeftToRunTime,
                         ::testing::Values(KeptCase{"1 / 0", OP_DIV}, KeptCase{"7 \\ 0.9", OP_INT_DIV},
                                           KeptCase{"7 % 0", OP_MOD}, KeptCase{"-2147483648 \\ -1", OP_INT_DIV},
                                           KeptCase{"1 = \"1\"", OP_TEST_EQ}, KeptCase{"\"10\" + 1", OP_ADD},
                                           KeptCase{"y + 1", OP_ADD}, KeptCase{"1 << 1e30", OP_SHIFT_LEFT}));

}  // namespace
}  // namespace kal::test
