// Random programs from the grammar: each must compile, pass the loader's
// verifier and run to its end or to a run-time error, never a crash.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "tools/compiler/roundtrip_fixture.h"

namespace kal::test {
namespace {

// Writes one random script as text. The name lists hold what is in scope at the point being
// written, so expressions use names declared earlier. Generate clears only the text and picks new
// labels; names, functions and the current label carry over, so each program takes a new
// generator.
class ProgramGenerator {
public:
    explicit ProgramGenerator(unsigned seed) : rng_(seed) {}

    std::string Generate() {
        out_.str("");
        // Chosen before any statement is written, because Gosub statements name labels whose code
        // comes later in the text.
        labels_ = Pick(0, 3);
        for (int i = 0; i < 4; ++i) out_ << "g" << i << " = " << i << "\n";
        out_ << "t = {1, 2, 3, name = \"n\"}\n";
        out_ << "Function t:m(x, ...)\n Return x, arg.n, self.name\nEndFunction\n";
        int n = Pick(4, 12);
        for (int i = 0; i < n; ++i) Statement(0, false, 0);
        // Skips the label code, which is meant to be entered by Gosub. Without this jump the main
        // program would run into it and reach a Return with no gosub pending, which is a run-time
        // error.
        out_ << "Goto finish\n";
        for (int l = 0; l < labels_; ++l) {
            out_ << "Label lab" << l << "\n";
            currentLabel_ = l;
            for (int i = Pick(1, 3); i > 0; --i) Statement(2, false, 0);  // no loops in label code
            out_ << "Return\n";
        }
        out_ << "Label finish\n";
        return out_.str();
    }

private:
    // Both ends are included and lo must not exceed hi. The distribution's mapping and the order
    // in which operands of + are evaluated can differ between toolchains, so a seed is sure to
    // repeat its program only on the same one.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // A variable to read: locals, loop variables or globals.
    std::string Var() {
        std::vector<std::string> all = locals_;
        all.insert(all.end(), loopVars_.begin(), loopVars_.end());
        if (!all.empty() && Pick(0, 1)) return all[static_cast<size_t>(Pick(0, static_cast<int>(all.size()) - 1))];
        return "g" + std::to_string(Pick(0, 3));
    }
    // A variable to assign: never a loop variable, so every loop ends.
    std::string Target() {
        if (!locals_.empty() && Pick(0, 1)) return locals_[static_cast<size_t>(Pick(0, static_cast<int>(locals_.size()) - 1))];
        return "g" + std::to_string(Pick(0, 3));
    }

    // Numbers mostly: most operators then run instead of stopping at a
    // type error; strings come in through concatenation.
    std::string Expr(int depth) {
        if (depth <= 0) {
            switch (Pick(0, 5)) {
            case 0: return std::to_string(Pick(0, 600));
            case 1: return "t[" + std::to_string(Pick(0, 2)) + "]";
            case 2: return "#TICKS";
            case 3: return std::to_string(Pick(0, 9)) + "." + std::to_string(Pick(0, 9));
            default: return Var();
            }
        }
        // Seventeen entries, matched by Pick(0, 16) below; the two must change together.
        static const char* binary[] = {"+", "-", "*", "^", "<<", ">>", "&", "|", "~", "=", "<>",
                                       "<", "<=", ">", ">=", "And", "Or"};
        switch (Pick(0, 8)) {
        case 0: return "-" + Expr(depth - 1);
        case 1: return "Not " + Expr(depth - 1);
        case 2: return "(" + Expr(depth - 1) + ")";
        // functions_ counts finished functions only, so a body can call just the earlier ones: f2
        // may call f0 and f1 but not itself, and recursion cannot arise.
        case 3: return functions_ > 0 ? "f" + std::to_string(Pick(0, functions_ - 1)) + "(" + Expr(depth - 1) + ", " +
                                            Expr(depth - 1) + ")"
                                      : Expr(depth - 1);
        // The divisor is a literal from 1 to 7, since a zero divisor stops the run with an error.
        case 4: return Expr(depth - 1) + " " + (Pick(0, 1) ? "\\" : "%") + " " + std::to_string(Pick(1, 7));
        case 5: return Expr(depth - 1) + " / " + std::to_string(Pick(1, 7));
        default: return Expr(depth - 1) + " " + binary[Pick(0, 16)] + " " + Expr(depth - 1);
        }
    }

    std::string Text(int depth) {
        switch (Pick(0, 3)) {
        case 0: return "\"s" + std::to_string(Pick(0, 9)) + "\"";
        case 1: return "t.name";
        // At depth 0 the depth stays 0, so this recursion ends by chance: each further step is
        // taken with one chance in four.
        case 2: return Text(depth - 1 < 0 ? 0 : depth - 1) + " .. " + Expr(depth);
        default: return "(" + Expr(depth) + " .. \"\")";
        }
    }

    void Indent(int level) { out_ << std::string(static_cast<size_t>(level), ' '); }

    void Block(int depth, bool inLoop, int level) {
        for (int i = Pick(1, 3); i > 0; --i) Statement(depth + 1, inLoop, level + 1);
    }

    // Depth limits nesting, while level sets the indent and the loop variable names. From depth 2
    // on only kinds 0 to 4 are drawn, which open no blocks, so nesting stops there.
    void Statement(int depth, bool inLoop, int level) {
        int kind = Pick(0, depth >= 2 ? 4 : 14);
        Indent(level);
        switch (kind) {
        case 0: out_ << Target() << " = " << Expr(Pick(0, 3)) << "\n"; break;
        case 1: out_ << "out(" << Expr(Pick(0, 2)) << ", " << Text(1) << ")\n"; break;
        case 2: {
            std::string name = "l" + std::to_string(nextLocal_++);
            out_ << "Local " << name << " = " << Expr(Pick(0, 2)) << "\n";
            // Added after the initialiser is written, so that it cannot read the new local. The
            // number never goes back, so no two of these locals share a name.
            locals_.push_back(name);
            break;
        }
        case 3:
            if (Pick(0, 3) == 0) {
                out_ << "t.name = " << Text(1) << "\n";
            } else {
                out_ << "t[" << Pick(0, 2) << "], " << Target() << " = " << Expr(1) << ", " << Expr(1) << "\n";
            }
            break;
        case 4:
            // Only labels after the current one qualify, so gosubs cannot form a cycle. With 3
            // labels, label 1 may reach only lab2, label 2 none, and the main program, at -1, all
            // three.
            if (!inFunction_ && labels_ > 0 && currentLabel_ + 1 < labels_) {
                out_ << "Gosub lab" << Pick(currentLabel_ + 1, labels_ - 1) << "\n";
            } else {
                out_ << "out(" << Expr(1) << ")\n";
            }
            break;
        case 5: {
            out_ << "If " << Expr(2) << "\n";
            Scoped([&] { Block(depth, inLoop, level); });
            if (Pick(0, 1)) {
                Indent(level);
                out_ << "ElseIf " << Expr(1) << " Then\n";
                Scoped([&] { Block(depth, inLoop, level); });
            }
            if (Pick(0, 1)) {
                Indent(level);
                out_ << "Else\n";
                Scoped([&] { Block(depth, inLoop, level); });
            }
            Indent(level);
            out_ << "EndIf\n";
            break;
        }
        case 6: {
            std::string v = "i" + std::to_string(level);
            // At most four rounds, from -1 to 2 by 1, and none when the step points away from the
            // limit, as in 1 To 0 Step 1.
            out_ << "For " << v << " = " << Pick(-1, 1) << " To " << Pick(-1, 2) << " Step " << (Pick(0, 1) ? 1 : -1)
                 << "\n";
            Scoped([&] {
                loopVars_.push_back(v);
                Block(depth, true, level);
            });
            Indent(level);
            out_ << "Next\n";
            break;
        }
        case 7: {
            std::string c = "c" + std::to_string(nextLocal_++);
            out_ << "Local " << c << " = 0\n";
            Indent(level);
            out_ << "While " << c << " < " << Pick(0, 3) << "\n";
            Indent(level + 1);
            // Counted up first in the body, so a Continue written later cannot skip it and loop
            // forever. The counter is kept out of locals_, so random statements cannot assign it
            // either.
            out_ << c << " = " << c << " + 1\n";
            Scoped([&] { Block(depth, true, level); });
            Indent(level);
            out_ << "Wend\n";
            break;
        }
        case 8: {
            std::string k = "k" + std::to_string(level), v = "v" + std::to_string(level);
            out_ << "For " << k << ", " << v << " In {" << Expr(1) << ", " << Expr(1) << "}\n";
            Scoped([&] {
                loopVars_.push_back(k);
                loopVars_.push_back(v);
                Block(depth, true, level);
            });
            Indent(level);
            out_ << "Next\n";
            break;
        }
        case 9:
            if (inLoop) {
                out_ << (Pick(0, 1) ? "Break" : "Continue") << "\n";
            } else {
                out_ << "Repeat\n";
                Scoped([&] { Block(depth, true, level); });
                Indent(level);
                // 1 is true, so the body runs once even though it may contain Break or Continue.
                out_ << "Until 1\n";
            }
            break;
        case 10: {
            if (level > 0 || functions_ >= 4) {
                out_ << "out(" << Expr(2) << ")\n";
                break;
            }
            int id = functions_;
            out_ << "Function f" << id << "(a, b)\n";
            // The body sees its parameters, its own locals and the globals instead of the names
            // outside; the saved lists come back after the Return is written.
            std::vector<std::string> saved = locals_, savedLoops = loopVars_;
            locals_ = {"a", "b"};
            loopVars_.clear();
            inFunction_ = true;
            Block(depth, false, level);
            inFunction_ = false;
            Indent(level + 1);
            // Two results, the second a closure over a parameter, so calls have to be cut to one
            // value in some places and passed on whole in others.
            out_ << "Return " << Expr(2) << ", Function() Return a EndFunction\n";
            locals_ = saved;
            loopVars_ = savedLoops;
            Indent(level);
            out_ << "EndFunction\n";
            ++functions_;
            break;
        }
        case 11:
            out_ << "Switch " << Expr(1) << "\n";
            Indent(level);
            out_ << "Case " << Pick(0, 3) << ", " << Pick(4, 9) << "\n";
            Scoped([&] { Block(depth, inLoop, level); });
            Indent(level);
            out_ << "Default\n";
            Scoped([&] { Block(depth, inLoop, level); });
            Indent(level);
            out_ << "EndSwitch\n";
            break;
        case 13: {
            // a closure over whatever is visible, called later or now
            std::string v = Var();
            out_ << "keep = Function(p) Return " << v << " .. p EndFunction\n";
            Indent(level);
            out_ << "out(keep(\"!\"), t:m(" << Expr(1) << ", " << Expr(0) << ", " << Expr(0) << "))\n";
            break;
        }
        case 14:
            out_ << "Local a" << nextLocal_ << ", b" << nextLocal_ << " = t:m(" << Expr(1) << ")\n";
            locals_.push_back("a" + std::to_string(nextLocal_));
            locals_.push_back("b" + std::to_string(nextLocal_));
            ++nextLocal_;
            break;
        default:
            out_ << "Block\n";
            Scoped([&] { Block(depth, inLoop, level); });
            Indent(level);
            out_ << "EndBlock\n";
            break;
        }
    }

    // Drops the names body added, as the script's own scope does at the end of the block. It cuts
    // the lists back to their earlier lengths, so body must leave the older entries in place.
    template <typename F>
    void Scoped(F body) {
        size_t mark = locals_.size(), loopMark = loopVars_.size();
        body();
        locals_.resize(mark);
        loopVars_.resize(loopMark);
    }

    std::mt19937 rng_;
    std::ostringstream out_;
    std::vector<std::string> locals_;
    std::vector<std::string> loopVars_;
    int nextLocal_ = 0;
    int functions_ = 0;
    int labels_ = 0;
    int currentLabel_ = -1;
    bool inFunction_ = false;
};

class RandomPrograms : public RoundTrip, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomPrograms, CompileLoadAndRun) {
    for (unsigned k = 0; k < 25; ++k) {
        // Parameters 1 to 8 with k from 0 to 24 give 200 distinct seeds, 1000 to 1024 up to 8000
        // to 8024.
        unsigned seed = GetParam() * 1000 + k;
        std::string source = ProgramGenerator(seed).Generate();
        lineBudget = 20000;
        Run(source);
        ASSERT_EQ(loadCode, 0) << "seed " << seed << "\n" << source;
        // Checked apart from loadCode, which keeps its earlier 0 when compilation fails and
        // nothing is loaded.
        ASSERT_TRUE(compiled.ok());
        // Run-time errors are the program's business; anything but a code is not.
        EXPECT_TRUE(code == 0 || (code >= kFirstErrorCode && code <= kLastErrorCode)) << "seed " << seed << " code " << code;
        // A new machine for each program, so globals such as keep do not leak into the next. The
        // closing SetUp leaves one open for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPrograms, ::testing::Range(1u, 9u));

}  // namespace
}  // namespace kal::test
