// FLOW, ROLL and WALLPAPER: reference frames worked out by hand from the
// rules, frame counts at the three speeds.
#include "transition_fixture.h"

namespace kal::test {
namespace {

using FlowTest = TransitionTest;
using Spelling = std::vector<std::string>;

TEST_F(FlowTest, FlowRepeatsTheLastRevealedLineToTheFarEdge) {
    Open(2, 4);
    Spelling top = Spelt("#HFLOWTOP", "1", "#RANDOMPARAMETER", Spell::ByRow);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0], Rows({"AA", "AA", "AA", "AA"}));
    EXPECT_EQ(top[1], Rows({"AA", "BB", "BB", "BB"}));
    EXPECT_EQ(top[2], Rows({"AA", "BB", "CC", "CC"}));
    EXPECT_EQ(top[3], Rows({"AA", "BB", "CC", "DD"}));
    Spelling bottom = Spelt("#HFLOWBOTTOM", "1", "#RANDOMPARAMETER", Spell::ByRow);
    ASSERT_EQ(bottom.size(), 4u);
    EXPECT_EQ(bottom[0], Rows({"DD", "DD", "DD", "DD"}));
    EXPECT_EQ(bottom[1], Rows({"CC", "CC", "CC", "DD"}));
    Open(4, 1);
    Spelling left = Spelt("#VFLOWLEFT", "1", "#RANDOMPARAMETER", Spell::ByColumn);
    ASSERT_EQ(left.size(), 4u);
    EXPECT_EQ(left[1], Rows({"ABBB"}));
    Spelling right = Spelt("#VFLOWRIGHT", "2", "#RANDOMPARAMETER", Spell::ByColumn);
    ASSERT_EQ(right.size(), 2u);
    EXPECT_EQ(right[0], Rows({"CCCD"}));
}

TEST_F(FlowTest, RollShowsThePictureOnTheCylinderThroughTheArcTable) {
    Open(1, 24);
    // D = 20 (at least 20); C = 17 15 14 14 13 12 11 11 10 10 9 8 8 7 6 5 5 4 2 0;
    // the cylinder's front moves 2 lines per frame until it is 20 past the edge.
    Spelling f = Spelt("#ROLLTOP", "#NORMALSPEED", "#RANDOMPARAMETER", Spell::ByRow);
    ASSERT_EQ(f.size(), 22u);
    // Front at 18: the band covers rows -2 .. 17, row a shows line -2 + C[a + 3].
    EXPECT_EQ(f[8], Rows({"M", "M", "L", "K", "J", "J", "I", "I", "H", "G", "G", "F", "E", "D", "D", "C", "A", "r",
                          "s", "t", "u", "v", "w", "x"}));
    // Front at 32: rows 0-11 lie flat; under the cylinder lines past the
    // picture leave the old one.
    EXPECT_EQ(f[15], Rows({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "m", "n", "o", "p", "q", "r",
                           "X", "X", "W", "W", "V", "U"}));
    EXPECT_EQ(SpellFrame(Frames()[21]), Filled(1, 24, 'n'));
    // Travelling right, the columns follow the same table.
    Open(24, 1);
    Spelling l = Spelt("#ROLLLEFT", "#NORMALSPEED", "#RANDOMPARAMETER", Spell::ByColumn);
    ASSERT_EQ(l.size(), 22u);
    EXPECT_EQ(l[8], Rows({"MMLKJJIIHGGFEDDCArstuvwx"}));
    EXPECT_EQ(l[15], Rows({"ABCDEFGHIJKLmnopqrXXWWVU"}));
}

struct CountCase {
    const char* effect;
    long normal, fast, slow;
};

TEST_F(FlowTest, FrameCountsFollowTheStepRules) {
    Open(320, 200);
    const CountCase cases[] = {
        {"#HFLOWTOP", 50, 20, 200},    // 200 / 50 = 4, / 20 = 10, / 120 = 1
        {"#VFLOWRIGHT", 32, 11, 80},   // 320 / 30 = 10, / 10 = 32 -> 30, / 80 = 4
        // Cylinders of 20 (200 / 12 = 16) and 26 (320 / 12): 2, 5, 1 lines per frame.
        {"#ROLLTOP", 110, 44, 220},
        {"#ROLLLEFT", 173, 70, 346},
        // Wallpaper: 100 and 160.
        {"#WALLPAPERTOP", 150, 60, 300},
        {"#WALLPAPERLEFT", 240, 96, 480},
    };
    for (const CountCase& c : cases) {
        EXPECT_EQ(CountFrames(c.effect, "#NORMALSPEED"), c.normal) << c.effect;
        EXPECT_EQ(CountFrames(c.effect, "#FASTSPEED"), c.fast) << c.effect;
        EXPECT_EQ(CountFrames(c.effect, "#SLOWSPEED"), c.slow) << c.effect;
    }
    // Other speeds move speed / 5 lines, clamped to 1..8.
    EXPECT_EQ(CountFrames("#ROLLTOP", "100"), 28);
    EXPECT_EQ(CountFrames("#ROLLTOP", "3"), 220);
}

}  // namespace
}  // namespace kal::test
