// Whole pictures that move: PUSH, the gates, the strange pushes, SLIDE and
// CARD. Reference frames worked out by hand from the rules: a letter names
// the column (or row) a pixel comes from, lower case the old picture,
// upper case the new one, '?' the slide colour.
#include "transition_fixture.h"

namespace kal::test {
namespace {

using MoveTest = TransitionTest;
using Spelling = std::vector<std::string>;

// Eight columns at 3 per frame take three frames, with offsets 3, 6 and then 8 instead of 9. At
// offset 3 the new columns F, G and H stand to the left of the old a to e.
TEST_F(MoveTest, PushLeftShowsTheNewPicturesRightPartFirst) {
    Open(8, 2);
    Spelling f = Spelt("#PUSHLEFT", "3", "#RANDOMPARAMETER", Spell::ByColumn);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0], Rows({"FGHabcde", "FGHabcde"}));
    EXPECT_EQ(f[1], Rows({"CDEFGHab", "CDEFGHab"}));
    EXPECT_EQ(f[2], Rows({"ABCDEFGH", "ABCDEFGH"}));
    // The mirror case: the old picture leaves to the left and the new one follows from the right
    // edge, column A leading.
    Spelling right = Spelt("#PUSHRIGHT", "3", "#RANDOMPARAMETER", Spell::ByColumn);
    ASSERT_EQ(right.size(), 3u);
    EXPECT_EQ(right[0], Rows({"defghABC", "defghABC"}));
}

// At one row per frame, frame k has moved k + 1 rows. After three rows, top[2] holds the new B, C
// and D, and the old a is the last old row in sight.
TEST_F(MoveTest, PushTopAndBottomMoveRows) {
    Open(2, 4);
    Spelling top = Spelt("#PUSHTOP", "1", "#RANDOMPARAMETER", Spell::ByRow);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0], Rows({"DD", "aa", "bb", "cc"}));
    EXPECT_EQ(top[2], Rows({"BB", "CC", "DD", "aa"}));
    Spelling bottom = Spelt("#PUSHBOTTOM", "1", "#RANDOMPARAMETER", Spell::ByRow);
    EXPECT_EQ(bottom[0], Rows({"bb", "cc", "dd", "AA"}));
}

// The gates run over half the height, so six rows at step 1 take three frames. When opening, the
// old halves slide apart and the new rows show at their final places. When closing, the old rows
// stay put and the new halves slide in over them, beginning with C at the top and D at the bottom.
TEST_F(MoveTest, GatesOpenAtTheCentreLineAndClose) {
    Open(2, 6);
    Spelling open = Spelt("#HOPENGATE", "1", "#RANDOMPARAMETER", Spell::ByRow);
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[0], Rows({"bb", "cc", "CC", "DD", "dd", "ee"}));
    EXPECT_EQ(open[1], Rows({"cc", "BB", "CC", "DD", "EE", "dd"}));
    EXPECT_EQ(open[2], Rows({"AA", "BB", "CC", "DD", "EE", "FF"}));
    Spelling close = Spelt("#HCLOSEGATE", "1", "#RANDOMPARAMETER", Spell::ByRow);
    ASSERT_EQ(close.size(), 3u);
    EXPECT_EQ(close[0], Rows({"CC", "bb", "cc", "dd", "ee", "DD"}));
    EXPECT_EQ(close[1], Rows({"BB", "CC", "cc", "dd", "DD", "EE"}));
    EXPECT_EQ(close[2], Rows({"AA", "BB", "CC", "DD", "EE", "FF"}));
    Open(6, 1);
    Spelling v = Spelt("#VOPENGATE", "1", "#RANDOMPARAMETER", Spell::ByColumn);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], Rows({"bcCDde"}));
}

// Old pixels stay where they are until a new line covers them. In the wide case row 0 comes in
// from the left, its right end first, and row 1 from the right, its left end first.
TEST_F(MoveTest, StrangePushesBringAlternateLinesFromBothSides) {
    Open(8, 2);
    // Step 8 / 60 -> 1, rounded up to 2.
    Spelling h = Spelt("#HSTRANGEPUSH", "#NORMALSPEED", "#RANDOMPARAMETER", Spell::ByColumn);
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[0], Rows({"GHcdefgh", "abcdefAB"}));
    EXPECT_EQ(h[1], Rows({"EFGHefgh", "abcdABCD"}));
    EXPECT_EQ(h[3], Rows({"ABCDEFGH", "ABCDEFGH"}));
    Open(2, 6);
    // Rows 0, 2 and 4 come down from the top, rows 1, 3 and 5 up from the bottom. The even step
    // keeps every row on its own parity: after 2 of 6 rows, row 0 shows new row 4 (E) and row 5
    // shows new row 1 (B).
    Spelling v = Spelt("#VSTRANGEPUSH", "#NORMALSPEED", "#RANDOMPARAMETER", Spell::ByRow);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], Rows({"EE", "bb", "cc", "dd", "ee", "BB"}));
    EXPECT_EQ(v[1], Rows({"CC", "bb", "EE", "BB", "ee", "DD"}));
    EXPECT_EQ(v[2], Rows({"AA", "BB", "CC", "DD", "EE", "FF"}));
}

// Each phase covers the 8 columns at offsets 3, 6 and 8, so both together take six frames. The old
// picture leaves to the right, the third frame is bare colour, and the new picture enters from
// that same right side.
TEST_F(MoveTest, SlideMovesTheOldPictureOutOverTheColourThenTheNewOneIn) {
    Open(8, 1);
    Spelling left = Spelt("#SLIDELEFT", "3", "$300000", Spell::ByColumn);
    ASSERT_EQ(left.size(), 6u);
    EXPECT_EQ(left[0], Rows({"???abcde"}));
    EXPECT_EQ(left[1], Rows({"??????ab"}));
    EXPECT_EQ(left[2], Rows({"????????"}));
    EXPECT_EQ(left[3], Rows({"?????ABC"}));
    EXPECT_EQ(left[4], Rows({"??ABCDEF"}));
    EXPECT_EQ(left[5], Rows({"ABCDEFGH"}));
    // Any slide colour is spelled '?', so only the pixel value shows that $300000 was used.
    EXPECT_EQ(Frames()[2].At(0, 0), 0x300000u);
    Spelling right = Spelt("#SLIDERIGHT", "3", "#RANDOMPARAMETER", Spell::ByColumn);
    ASSERT_EQ(right.size(), 6u);
    EXPECT_EQ(right[0], Rows({"defgh???"}));
    EXPECT_EQ(right[3], Rows({"FGH?????"}));
    // RANDOMPARAMETER slides over black.
    EXPECT_EQ(Frames()[0].At(7, 0), 0u);
}

// The old picture moves down one row per frame throughout. In the first half, after n rows the new
// picture shows its rows n to 2n - 1: B for n = 1, C and D for n = 2, E to H for n = 4. From n = 5
// on it shows its last n rows, so D to H come next.
TEST_F(MoveTest, CardTurnsTheNewPictureOverTheOldOne) {
    Open(2, 8);
    Spelling top = Spelt("#CARDTOP", "1", "#RANDOMPARAMETER", Spell::ByRow);
    ASSERT_EQ(top.size(), 8u);
    EXPECT_EQ(top[0], Rows({"BB", "aa", "bb", "cc", "dd", "ee", "ff", "gg"}));
    EXPECT_EQ(top[1], Rows({"CC", "DD", "aa", "bb", "cc", "dd", "ee", "ff"}));
    EXPECT_EQ(top[3], Rows({"EE", "FF", "GG", "HH", "aa", "bb", "cc", "dd"}));
    EXPECT_EQ(top[4], Rows({"DD", "EE", "FF", "GG", "HH", "aa", "bb", "cc"}));
    EXPECT_EQ(top[7], Rows({"AA", "BB", "CC", "DD", "EE", "FF", "GG", "HH"}));
    Spelling bottom = Spelt("#CARDBOTTOM", "1", "#RANDOMPARAMETER", Spell::ByRow);
    ASSERT_EQ(bottom.size(), 8u);
    EXPECT_EQ(bottom[0], Rows({"bb", "cc", "dd", "ee", "ff", "gg", "hh", "GG"}));
    EXPECT_EQ(bottom[4], Rows({"ff", "gg", "hh", "AA", "BB", "CC", "DD", "EE"}));
}

struct CountCase {
    const char* effect;
    long normal, fast, slow;
};

// A count is the distance divided by the step, rounded up, and for two phases each phase rounds up
// by itself. PUSHLEFT at slow speed: 320 / 100 = 3, and 320 columns by 3 give 107 frames. SLIDETOP
// at normal speed: 200 rows by 3 give 67, twice 134.
TEST_F(MoveTest, FrameCountsFollowTheStepRules) {
    Open(320, 200);
    const CountCase cases[] = {
        {"#PUSHLEFT", 40, 10, 107},      // 320 / 40, / 10, / 100
        {"#PUSHTOP", 40, 10, 100},       // 200 / 40, / 10, / 100
        {"#HOPENGATE", 50, 17, 100},     // steps 2, 6, 1 over half of 200
        {"#VCLOSEGATE", 40, 16, 160},    // steps 4, 10, 1 over half of 320
        {"#HSTRANGEPUSH", 54, 160, 32},  // 320 / 60 = 5 -> 6, 2, 10
        {"#VSTRANGEPUSH", 50, 100, 34},  // 200 / 60 = 3 -> 4, 1 -> 2, 6
        // Slower at FASTSPEED: 320 / 60 = 5, 320 / 120 = 2, 320 / 30 = 10; two phases.
        {"#SLIDELEFT", 128, 320, 64},
        {"#SLIDETOP", 134, 400, 68},   // 200 / 60 = 3, / 120 = 1, / 30 = 6
        {"#CARDTOP", 40, 100, 20},       // 320 / 60 = 5, 2, 10 over half of 200, twice
    };
    // The effect's name goes into the message because all rows of the table share these three
    // checks.
    for (const CountCase& c : cases) {
        EXPECT_EQ(CountFrames(c.effect, "#NORMALSPEED"), c.normal) << c.effect;
        EXPECT_EQ(CountFrames(c.effect, "#FASTSPEED"), c.fast) << c.effect;
        EXPECT_EQ(CountFrames(c.effect, "#SLOWSPEED"), c.slow) << c.effect;
    }
}

}  // namespace
}  // namespace kal::test
