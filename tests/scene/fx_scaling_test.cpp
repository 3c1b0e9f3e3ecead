// The scaling effects: STRETCH, ZOOM, ZOOMIN, ZOOMOUT, CRUSH, the flip
// coins and the turn downs. Reference frames worked out by hand from the
// rules (the scaler samples column i at i x trunc(srcW x 65536 / dstW) in
// 16.16 fixed point, rows likewise); frame counts at the three speeds.
#include "transition_fixture.h"

namespace kal::test {
namespace {

using ScaleTest = TransitionTest;
using Spelling = std::vector<std::string>;

// Same value as the $300000 in the ZOOMIN and flip coin scripts below; change them together or the
// uncovered pixels no longer match.
constexpr uint32_t kColour = 0x300000;  // spelt '?'

TEST_F(ScaleTest, StretchLeftAndRightScaleTheWidth) {
    Open(8, 2);
    Spelling f = Spelt("#STRETCHLEFT", "2", "#RANDOMPARAMETER", Spell::ByColumn);
    // An assertion, because a shorter list would make the indexing below run past its end;
    // ASSERT_EQ leaves the test at once.
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0], Rows({"AEcdefgh", "AEcdefgh"}));
    EXPECT_EQ(f[1], Rows({"ACEGefgh", "ACEGefgh"}));
    // The step is trunc(8 x 65536 / 6) = 87381, and 3 x 87381 = 262143 is one short of 4 x 65536,
    // so column 3 samples D, not E. Rounding the step up would break this frame.
    EXPECT_EQ(f[2], Rows({"ABCDFGgh", "ABCDFGgh"}));  // 8 -> 6: columns 0 1 2 3 5 6
    EXPECT_EQ(f[3], Rows({"ABCDEFGH", "ABCDEFGH"}));
    Spelling right = Spelt("#STRETCHRIGHT", "2", "#RANDOMPARAMETER", Spell::ByColumn);
    ASSERT_EQ(right.size(), 4u);
    // The strip lies against the right edge but is sampled from left to right as before: AE, not
    // EA.
    EXPECT_EQ(right[0], Rows({"abcdefAE", "abcdefAE"}));
}

TEST_F(ScaleTest, HStretchCenterGrowsTheHeightAboutTheCentreLine) {
    Open(2, 8);
    Spelling f = Spelt("#HSTRETCHCENTER", "2", "#RANDOMPARAMETER", Spell::ByRow);
    ASSERT_EQ(f.size(), 4u);
    // Height 2 starts at row (8 - 2) / 2 = 3 and samples rows 0 and 4; old rows outside the strip
    // stay unscaled.
    EXPECT_EQ(f[0], Rows({"aa", "bb", "cc", "AA", "EE", "ff", "gg", "hh"}));
    EXPECT_EQ(f[1], Rows({"aa", "bb", "AA", "CC", "EE", "GG", "gg", "hh"}));
}

TEST_F(ScaleTest, ZoomNorthWestGrowsBothSidesFromTheCorner) {
    Open(8, 4);
    ASSERT_EQ(Run("DisplayTransitionFX(2, #ZOOMNORTHWEST, 2)\n"), kOk);
    ASSERT_EQ(Frames().size(), 4u);
    // 2 x 2 at the corner: columns step 4, rows step 2.
    const Frame& f = Frames()[0];
    EXPECT_EQ(f.At(0, 0), NewPixel(0, 0));
    EXPECT_EQ(f.At(1, 0), NewPixel(4, 0));
    EXPECT_EQ(f.At(0, 1), NewPixel(0, 2));
    EXPECT_EQ(f.At(1, 1), NewPixel(4, 2));
    EXPECT_EQ(f.At(2, 0), OldPixel(2, 0));
    EXPECT_EQ(f.At(0, 2), OldPixel(0, 2));
    // 4 x 3: rows step trunc(4 x 65536 / 3) samples rows 0, 1, 2.
    const Frame& g = Frames()[1];
    // The row step is 87381, so row 2 samples 174762 / 65536 = 2; column 3 samples 3 x 2 = 6.
    EXPECT_EQ(g.At(3, 2), NewPixel(6, 2));
    EXPECT_EQ(g.At(3, 3), OldPixel(3, 3));
}

TEST_F(ScaleTest, ZoomInShrinksTheOldPictureOverTheColourThenGrowsTheNewOne) {
    Open(16, 8);
    ASSERT_EQ(Run("DisplayBGPic(1)\nDisplayTransitionFX(2, #ZOOMIN, 4, $300000)\n"), kOk);
    // Longer side 12, 8, 4, 2 (1/8 of 16), then 2, 6, 10, 14, 16.
    ASSERT_EQ(Frames().size(), 9u);
    const Frame& f0 = Frames()[0];  // 12 x 7 at (2, 0)
    EXPECT_EQ(f0.At(0, 0), kColour);
    EXPECT_EQ(f0.At(2, 0), OldPixel(0, 0));
    // Column 13 is column 11 of the scaled picture: 11 x 87381 / 65536 gives 14. Row 6 uses step
    // trunc(8 x 65536 / 7) = 74898 and stays 6.
    EXPECT_EQ(f0.At(13, 6), OldPixel(14, 6));
    EXPECT_EQ(f0.At(2, 7), kColour);
    const Frame& f3 = Frames()[3];  // 2 x 2 at (7, 3)
    EXPECT_EQ(f3.At(7, 3), OldPixel(0, 0));
    EXPECT_EQ(f3.At(8, 4), OldPixel(8, 4));
    EXPECT_EQ(f3.At(6, 3), kColour);
    // The smallest size is shown twice, first with the old picture and then with the new one,
    // hence 4 + 5 frames.
    EXPECT_EQ(Frames()[4].At(7, 3), NewPixel(0, 0));
    EXPECT_EQ(Frames()[4].At(9, 3), kColour);
    EXPECT_EQ(SpellFrame(Frames()[8]), Filled(16, 8, 'n'));
}

TEST_F(ScaleTest, ZoomOutZoomsIntoTheOldPictureThenOutOfTheNewOne) {
    Open(16, 8);
    ASSERT_EQ(Run("DisplayBGPic(1)\nDisplayTransitionFX(2, #ZOOMOUT, 4)\n"), kOk);
    ASSERT_EQ(Frames().size(), 9u);
    EXPECT_EQ(Frames()[0].At(0, 0), OldPixel(2, 0));   // the 12 x 7 centre part fills the window
    EXPECT_EQ(Frames()[3].At(0, 0), OldPixel(7, 3));   // the 2 x 2 centre part
    // Here the part is enlarged: 2 columns over 16 give a step of 8192, so column 15 samples
    // column 1 of the part, 7 + 1 = 8. Row 7 likewise gives 3 + 1 = 4.
    EXPECT_EQ(Frames()[3].At(15, 7), OldPixel(8, 4));
    EXPECT_EQ(Frames()[4].At(15, 7), NewPixel(8, 4));
    EXPECT_EQ(SpellFrame(Frames()[8]), Filled(16, 8, 'n'));
}

TEST_F(ScaleTest, CrushSqueezesTheOldPictureBesideTheGrowingNewOne) {
    Open(8, 1);
    Spelling left = Spelt("#CRUSHLEFT", "2", "#RANDOMPARAMETER", Spell::ByColumn);
    ASSERT_EQ(left.size(), 4u);
    // The widths always add up to 8: the new picture takes 2 columns and the whole old one is
    // resampled into the other 6, which drops e and h.
    EXPECT_EQ(left[0], Rows({"AEabcdfg"}));
    EXPECT_EQ(left[1], Rows({"ACEGaceg"}));
    EXPECT_EQ(left[2], Rows({"ABCDFGae"}));
    EXPECT_EQ(left[3], Rows({"ABCDEFGH"}));
    Spelling right = Spelt("#CRUSHRIGHT", "2", "#RANDOMPARAMETER", Spell::ByColumn);
    EXPECT_EQ(right[0], Rows({"abcdfgAE"}));
}

TEST_F(ScaleTest, FlipCoinFlattensTheOldPictureThenOpensTheNewOne) {
    Open(1, 8);
    Spelling f = Spelt("#VFLIPCOIN", "2", "$300000", Spell::ByRow);
    ASSERT_EQ(f.size(), 9u);
    EXPECT_EQ(f[0], Rows({"?", "a", "b", "c", "d", "f", "g", "?"}));
    EXPECT_EQ(f[1], Rows({"?", "?", "a", "c", "e", "g", "?", "?"}));
    EXPECT_EQ(f[2], Rows({"?", "?", "?", "a", "e", "?", "?", "?"}));
    // Going down, the height runs 6, 4, 2 and then stops at 1 instead of 0; the new picture starts
    // from that same single row.
    EXPECT_EQ(f[3], Rows({"?", "?", "?", "a", "?", "?", "?", "?"}));
    EXPECT_EQ(f[4], Rows({"?", "?", "?", "A", "?", "?", "?", "?"}));
    // Height 3 has step 174762, which samples rows 0, 2 and 5. The heights 1, 3, 5, 7 are followed
    // by 8, the last step being cut.
    EXPECT_EQ(f[5], Rows({"?", "?", "A", "C", "F", "?", "?", "?"}));
    EXPECT_EQ(f[8], Rows({"A", "B", "C", "D", "E", "F", "G", "H"}));
    Spelling low = Spelt("#VLOWFLIPCOIN", "2", "$300000", Spell::ByRow);
    // The LOW form rests the shrinking picture on the bottom edge, so the colour shows above it
    // and not on both sides.
    EXPECT_EQ(low[0], Rows({"?", "?", "a", "b", "c", "d", "f", "g"}));
}

TEST_F(ScaleTest, TurnDownFoldsTheNamedHalfThenTheOther) {
    Open(1, 8);
    Spelling top = Spelt("#TURNDOWNTOP", "1", "#RANDOMPARAMETER", Spell::ByRow);
    ASSERT_EQ(top.size(), 8u);
    EXPECT_EQ(top[0], Rows({"A", "a", "b", "c", "e", "f", "g", "h"}));
    EXPECT_EQ(top[1], Rows({"A", "C", "a", "c", "e", "f", "g", "h"}));
    EXPECT_EQ(top[3], Rows({"A", "B", "C", "D", "e", "f", "g", "h"}));
    // The second half works differently: the new rows cover the old ones, which stay in place.
    // Squeezing them would give e, f, g below E.
    EXPECT_EQ(top[4], Rows({"A", "B", "C", "D", "E", "f", "g", "h"}));
    EXPECT_EQ(top[5], Rows({"A", "B", "C", "D", "E", "G", "g", "h"}));
    EXPECT_EQ(top[7], Rows({"A", "B", "C", "D", "E", "F", "G", "H"}));
    Spelling bottom = Spelt("#TURNDOWNBOTTOM", "1", "#RANDOMPARAMETER", Spell::ByRow);
    // The named half folds first, here with E growing up from the bottom edge while e to h are
    // squeezed above it.
    EXPECT_EQ(bottom[0], Rows({"a", "b", "c", "d", "e", "f", "g", "E"}));
}

struct CountCase {
    const char* effect;
    long normal, fast, slow;
};

TEST_F(ScaleTest, FrameCountsFollowTheStepRules) {
    Open(320, 200);
    // For the effects from ZOOMIN down, fast speed has the smaller step and so more frames than
    // normal. Partial steps count per phase: TURNDOWNTOP needs 34 frames for each 100-row half, 68
    // in all, while CRUSHTOP covers 200 rows in 67.
    const CountCase cases[] = {
        {"#STRETCHLEFT", 32, 10, 80},      // 320 / 30, / 10, / 80
        {"#HSTRETCHCENTER", 34, 10, 100},  // 200 / 30 = 6, / 10, / 80 = 2
        {"#ZOOMCENTER", 32, 10, 80},
        // 320 / 60 = 5, / 120 = 2, / 30 = 10 from 320 down to 40 and back.
        {"#ZOOMIN", 113, 281, 57},
        {"#ZOOMOUT", 113, 281, 57},
        {"#CRUSHLEFT", 64, 160, 32},
        {"#CRUSHTOP", 67, 200, 34},        // 200 / 60 = 3, 1, 6
        {"#VFLIPCOIN", 135, 399, 69},
        {"#HLOWFLIPCOIN", 129, 321, 65},
        {"#TURNDOWNTOP", 68, 200, 34},
        {"#TURNDOWNLEFT", 64, 160, 32},
    };
    for (const CountCase& c : cases) {
        // The effect name is streamed because every table row fails on these same lines.
        EXPECT_EQ(CountFrames(c.effect, "#NORMALSPEED"), c.normal) << c.effect;
        EXPECT_EQ(CountFrames(c.effect, "#FASTSPEED"), c.fast) << c.effect;
        EXPECT_EQ(CountFrames(c.effect, "#SLOWSPEED"), c.slow) << c.effect;
    }
}

}  // namespace
}  // namespace kal::test
