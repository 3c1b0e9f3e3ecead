// The math library through scripts, and its generator against the C
// library's drand48 family, which it follows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "libs/math_random.h"
#include "libs/script_fixture.h"
#include "runtime/error_state.h"

namespace kal::test {
namespace {

struct Case {
    const char* expression;
    const char* result;
};

class MathResults : public ScriptTest, public ::testing::WithParamInterface<Case> {};

TEST_P(MathResults, AreAsDocumented) {
    EXPECT_EQ(Eval(GetParam().expression), GetParam().result) << GetParam().expression;
    // Checked apart from the text, so that a row cannot pass on its output alone if the script
    // ended with an error.
    EXPECT_EQ(code, kOk) << GetParam().expression;
}

// Mod takes the sign of the dividend: Mod(-7, 3) is -1 and Mod(7, -3) is 1. Rt(x, n) is x to the
// power 1/n, so Rt(16, 0.5) is 16 squared, 256. Strings with $ or 0x are read as hexadecimal (16 +
// 16 = 32), and Nil adds as 0. Results print with 14 significant digits.
const Case kFunctions[] = {
    {"Abs(-3), Sgn(-2), Sgn(0), Sgn(5), Sqrt(16), Pow(2, 10), Exp(0)", "3 -1 0 1 4 1024 1"},
    {"Ln(1), Ld(8), Log(100), Ceil(1.2), Floor(-1.2), ATan2(1, 1)", "0 3 2 2 -2 0.78539816339745"},
    {"Deg(#PI), Rad(180), #PI, Sin(0), Cos(0), ASin(1) * 2", "180 3.1415926535898 3.1415926535898 0 1 3.1415926535898"},
    {"Add(\"$10\", \"0x10\"), Add(Nil, 1), Sub(1, 3), Mul(2.5, 4)", "32 1 -2 10"},
    {"Div(7, 2), Mod(-7, 3), Mod(7, -3), Mod(5.5, 2), Rt(27, 3), Rt(16, 0.5)", "3.5 -1 1 1.5 3 256"},
    {"Min(3, 1, 2), Max(3, 7, 2), Max(-1, -5), Min(2, 2)", "1 7 -1 2"},
};
INSTANTIATE_TEST_SUITE_P(Functions, MathResults, ::testing::ValuesIn(kFunctions));

// Round takes halves to the even neighbour (2.5 to 2, 3.5 to 4), while Int cuts towards zero and
// gives -2147483648 for 4294967296, which 32 bits cannot hold. Wrap leaves out its upper bound:
// 360 becomes 0 and -10 becomes 350. FrExp returns two values, 8 being 0.5 times 2 to the 4th, but
// only the first counts when more arguments follow. LdExp cuts its exponent, so 3.9 acts as 3.
const Case kRounding[] = {
    {"Round(2.5), Round(3.5), Round(-2.5), Round(-2.6), Round(0.49999), Round(1e9 + 0.5)", "2 4 -2 -3 0 1000000000"},
    {"Int(-3.7), Int(2.9), Int(4294967296), Frac(-3.75), Frac(2)", "-3 2 -2147483648 -0.75 0"},
    {"Wrap(370, 0, 360), Wrap(-10, 0, 360), Wrap(360, 0, 360), Wrap(5, 0, 360)", "10 350 0 5"},
    {"Limit(5, 10, 20), Limit(25, 10, 20), Limit(15, 10, 20)", "10 20 15"},
    {"FrExp(8)", "0.5 4"},
    {"FrExp(0), LdExp(0.5, 4), LdExp(1, 3.9), LdExp(3, -1)", "0 8 8 1.5"},
};
INSTANTIATE_TEST_SUITE_P(Rounding, MathResults, ::testing::ValuesIn(kRounding));

// Shift counts are taken modulo 32: Shl(1, 32) shifts by 0 and Shl(1, -1) by 31. Rotations use the
// width of the type, 32 bits by default, so Rol(1, 9, #BYTE) turns by 1 and gives 2. Cast keeps
// the low bits and then applies the sign: 383 as a byte is 383 - 256 = 127, and 255 as a signed
// byte is -1. Sar gives signed results, Shl and Shr unsigned ones.
const Case kBits[] = {
    {"Shl(1, 31), Sar(-8, 1), Shr(-8, 28), Shl(1, 32), Shl(1, -1), Shr(4294967295, 31)",
     "2147483648 -4 15 1 2147483648 1"},
    {"Sar(-1, 31), Sar(2147483648, 31), Shl(-1, 4), Shr(1, 33)", "-1 -1 4294967280 0"},
    {"Ror(1, 1, #WORD), Rol(32768, 1, #WORD), Rol(128, 1, #BYTE), Rol(1, 1), Ror(1, 1)",
     "32768 1 1 2 2147483648"},
    {"Rol($80000000, 1, #LONG), Ror(1, 17, #WORD), Rol(1, 9, #BYTE), Rol($1FF, 0, #BYTE), Ror(6, -1)",
     "1 32768 2 255 12"},
    {"Cast(255, 1, #BYTE), Cast(-1, 0, #WORD), Cast(-1, 0, #LONG), Cast(4294967295, 1, #LONG)",
     "-1 65535 4294967295 -1"},
    {"Cast(32768, 1, #WORD), Cast(383, 0, #BYTE), Cast(127, 1, #BYTE), Cast(-2, 1, #INTEGER)", "-32768 127 127 -2"},
    {"BitSet(0, 31), BitClear(-1, 0), BitTest(5, 2), BitTest(5, 1), BitXor(12, 10), BitComplement(0)",
     "2147483648 4294967294 1 0 6 4294967295"},
};
INSTANTIATE_TEST_SUITE_P(Bits, MathResults, ::testing::ValuesIn(kBits));

struct ErrorCase {
    const char* script;
    ErrorCode code;
    int argument;  // Errors.argNumber, or 0 when the code has no placeholder
};

class MathErrors : public ScriptTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(MathErrors, StopTheScriptWithTheirCode) {
    Run(std::string(GetParam().script) + "\nout(\"not reached\")\n");
    EXPECT_EQ(code, GetParam().code) << GetParam().script;
    if (GetParam().argument) {
        EXPECT_EQ(Errors.argNumber, GetParam().argument) << GetParam().script;
    }
}

// Bit numbers must lie in 0 to 31 and do not wrap as shift counts do. A zero bound or root counts
// as a division by zero, a negative one as wrong usage. Arguments are numbered from 1, so the
// function passed last to Max is reported as 4.
const ErrorCase kErrors[] = {
    {"Div(1, 0)", kErrDivisionByZero, 0},     {"Mod(1, 0)", kErrDivisionByZero, 0},     {"Rt(8, 0)", kErrDivisionByZero, 0},
    {"Rt(8, -1)", kErrWrongUsage, 0},     {"BitTest(1, 32)", kErrWrongUsage, 0}, {"BitSet(1, -1)", kErrWrongUsage, 0},
    {"BitClear(1, 40)", kErrWrongUsage, 0}, {"Rol(1, 1, 2)", kErrWrongUsage, 0},  {"Ror(1, 1, 0)", kErrWrongUsage, 0},
    {"Cast(1, 0, 3)", kErrWrongUsage, 0}, {"Rnd(0)", kErrDivisionByZero, 0},        {"Rnd(-1)", kErrWrongUsage, 0},
    {"Min(1)", kErrNotEnoughArguments, 0},        {"Abs()", kErrNotEnoughArguments, 0},          {"Abs(1, 2)", kErrTooManyArguments, 0},
    {"RndF(1)", kErrTooManyArguments, 0},       {"Rol(1, 2, 3, 4)", kErrTooManyArguments, 0}, {"Sin(\"x\")", kErrNumberExpected, 1},
    {"Pow(1, {})", kErrNumberExpected, 2},    {"Max(1, 2, 3, Abs)", kErrNumberExpected, 4},
};
INSTANTIATE_TEST_SUITE_P(BadArguments, MathErrors, ::testing::ValuesIn(kErrors));

TEST(MathRandom, FollowsTheDrand48Sequence) {
    for (uint32_t seed : {0u, 1u, 1234567u, 0xFFFFFFFFu}) {
        SeedRandom(seed);
        srand48(static_cast<long>(seed));
        // Stops at the first difference, since both generators carry their state forward. The
        // doubles must be equal to the last bit, not merely close.
        for (int i = 0; i < 20; ++i) ASSERT_EQ(NextRandom(), drand48()) << "seed " << seed << " step " << i;
    }
}

class MathRandomScripts : public ScriptTest {};

TEST_F(MathRandomScripts, TheSameSecondGivesTheSameSequence) {
    const char* script = "For i = 1 To 8\n out(Rnd(1000), RndF())\nNext\n";
    SeedRandom(1700000000);
    std::string first = Run(script);
    SeedRandom(1700000000);
    std::string second = Run(script);
    EXPECT_EQ(first, second);
    SeedRandom(1700000001);
    EXPECT_NE(Run(script), first);

    srand48(1700000000);
    std::string expected;
    for (int i = 0; i < 8; ++i) {
        // Each round of the script draws twice, first for Rnd and then for RndF. Separate
        // statements keep the two draws in that order here; swapping them would change the whole
        // sequence.
        long n = static_cast<long>(drand48() * 1000);
        expected += std::to_string(n) + " ";
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.14g", drand48());
        expected += std::string(buf) + "\n";
    }
    EXPECT_EQ(first, expected);
}

TEST_F(MathRandomScripts, RndStaysBelowItsBound) {
    SeedRandom(42);
    // low and high start outside the range, so the first draw replaces both. The output "0 6" asks
    // for more than the bound: among 2000 draws both ends have to occur, which the fixed seed
    // makes repeatable.
    EXPECT_EQ(Run("low, high = 100, -1\nFor i = 1 To 2000\n r = Rnd(7)\n If r < low Then low = r\n"
                  " If r > high Then high = r\n If r <> Int(r) Then out(\"fraction\")\nNext\nout(low, high)\n"),
              "0 6\n");
}

}  // namespace
}  // namespace kal::test
