// Folding agrees with the machine: a random expression over literals is
// folded at compile time; the same expression over variables holding those
// literals is computed at run time. Both must print the same (or fail alike).
#include <gtest/gtest.h>

#include <random>

#include "tools/compiler/roundtrip_fixture.h"

namespace kal::test {
namespace {

// Both texts of a pair come from the same random draws, so they share shape and operators and
// differ only at the leaves: a bracketed literal in one, a variable in the other. The draws depend
// on the seed alone, so the seed printed by a failed check recreates the expression.
class Expressions {
public:
    explicit Expressions(unsigned seed) : rng_(seed) {}

    // Fills folded (literals inline) and hidden (literals in variables).
    void Make(int depth, std::string* folded, std::string* hidden, std::string* setup) {
        // Depth 0 forces a leaf, which ends the recursion. Above that, one draw in four stops
        // early, so even the top call may yield a lone literal.
        if (depth == 0 || Pick(0, 3) == 0) {
            std::string lit = Literal();
            // The counter runs on across calls, so two expressions made by one object can share a
            // setup text without assigning the same variable twice.
            std::string var = "v" + std::to_string(vars_++);
            *folded = "(" + lit + ")";  // -20 ^ 2 would read as -(20 ^ 2)
            *hidden = var;
            *setup += var + " = " + lit + "\n";
            return;
        }
        // The 21 entries must match the index range 0 to 20 used below; adding an operator means
        // raising that bound.
        static const char* ops[] = {"+", "-", "*", "/", "\\", "%", "^", "..", "<<", ">>", "&", "|", "~",
                                    "=", "<>", "<", "<=", ">", ">=", "And", "Or"};
        std::string a, b, ha, hb;
        // Values 0 to 2 choose the unary operators and 3 to 5 a binary one, so half of the inner
        // nodes are binary.
        switch (Pick(0, 5)) {
        case 0:
            Make(depth - 1, &a, &ha, setup);
            *folded = "-(" + a + ")";
            *hidden = "-(" + ha + ")";
            return;
        case 1:
            Make(depth - 1, &a, &ha, setup);
            *folded = "Not (" + a + ")";
            *hidden = "Not (" + ha + ")";
            return;
        case 2:
            Make(depth - 1, &a, &ha, setup);
            *folded = "~(" + a + ")";
            *hidden = "~(" + ha + ")";
            return;
        default: {
            const char* op = ops[Pick(0, 20)];
            Make(depth - 1, &a, &ha, setup);
            Make(depth - 1, &b, &hb, setup);
            *folded = "(" + a + " " + op + " " + b + ")";
            *hidden = "(" + ha + " " + op + " " + hb + ")";
        }
        }
    }

private:
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // Literals include zeros, 32-bit edge values and very short strings, so that failing
    // divisions, wrapping bit operations and equal comparisons turn up often.
    std::string Literal() {
        switch (Pick(0, 7)) {
        case 0: return std::to_string(Pick(0, 5));
        case 1: return std::to_string(Pick(-30, 30));
        case 2: return "4294967295";
        case 3: return "0.5";
        case 4: return "2147483648";
        case 5: return "\"" + std::string(1, static_cast<char>('a' + Pick(0, 2))) + "\"";
        case 6: return "\"\"";
        default: return std::to_string(Pick(6, 40)) + "." + std::to_string(Pick(0, 9));
        }
    }

    std::mt19937 rng_;
    int vars_ = 0;
};

class FoldingAgrees : public RoundTrip, public ::testing::WithParamInterface<unsigned> {};

TEST_P(FoldingAgrees, WithTheMachine) {
    for (unsigned k = 0; k < 50; ++k) {
        // Parameters 1 to 10 give seeds 100 to 149 up to 1000 to 1049. InConditions adds 50, so
        // the two tests never share a seed.
        unsigned seed = GetParam() * 100 + k;
        Expressions gen(seed);
        std::string folded, hidden, setup;
        gen.Make(3, &folded, &hidden, &setup);
        std::string outFolded = Run("x = " + folded + "\nout(x)\n");
        ErrorCode codeFolded = code;
        // A fresh fixture separates the two runs, which is why the error code is copied out first.
        // The second pair of calls ends with SetUp because the test framework runs its own
        // TearDown after the body.
        TearDown();
        SetUp();
        std::string outHidden = Run(setup + "x = " + hidden + "\nout(x)\n");
        ErrorCode codeHidden = code;
        TearDown();
        SetUp();
        EXPECT_EQ(codeFolded, codeHidden) << "seed " << seed << ": " << folded;
        // An expression that fails in both runs counts as agreement once the codes match; output
        // is compared only after two successes.
        if (codeFolded == 0 && codeHidden == 0) {
            EXPECT_EQ(outFolded, outHidden) << "seed " << seed << ": " << folded;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, FoldingAgrees, ::testing::Range(1u, 11u));

// Conditions over literals take branches at compile time; over variables at
// run time. The branches taken must be the same.
TEST_P(FoldingAgrees, InConditions) {
    for (unsigned k = 0; k < 30; ++k) {
        unsigned seed = GetParam() * 100 + 50 + k;
        Expressions gen(seed);
        std::string c1, h1, c2, h2, setup;
        gen.Make(2, &c1, &h1, &setup);
        gen.Make(2, &c2, &h2, &setup);
        // The counter n ends each loop, since the conditions themselves never change. With a true
        // and b false, n leaves the While loop at 2 and the Repeat loop at 5; with a false and b
        // true it leaves them at 0 and 1.
        auto program = [](const std::string& a, const std::string& b) {
            return "If " + a + "\n out(1)\nElseIf " + b + " Then\n out(2)\nElse\n out(3)\nEndIf\n"
                   "n = 0\nWhile (" + a + ") And n < 2\n n = n + 1\nWend\nout(n)\n"
                   "Repeat\n n = n + 1\nUntil " + b + " Or n > 4\nout(n)\n"
                   "If Not (" + a + ") Then out(\"not\") Else out(\"so\")\n";
        };
        std::string outFolded = Run(program(c1, c2));
        ErrorCode codeFolded = code;
        TearDown();
        SetUp();
        std::string outHidden = Run(setup + program(h1, h2));
        ErrorCode codeHidden = code;
        TearDown();
        SetUp();
        EXPECT_EQ(codeFolded, codeHidden) << "seed " << seed << ": " << c1 << " / " << c2;
        if (codeFolded == 0 && codeHidden == 0) {
            EXPECT_EQ(outFolded, outHidden) << "seed " << seed << ": " << c1 << " / " << c2;
        }
    }
}

}  // namespace
}  // namespace kal::test
