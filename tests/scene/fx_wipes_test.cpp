// The wipes that copy strips of the new picture: stripes, blinds,
// curtains, bars, quarters, reveals and lines. Reference frames on tiny
// pictures worked out by hand from the rules; frame counts at the three
// speeds.
#include "transition_fixture.h"

namespace kal::test {
namespace {

using Spelling = std::vector<std::string>;


using WipeTest = TransitionTest;

const std::string kAllNew8x4 = Rows({"nnnnnnnn", "nnnnnnnn", "nnnnnnnn", "nnnnnnnn"});

TEST_F(WipeTest, HStripesOfOneRowMeetFromBothEdges) {
    Open(8, 4);
    // step 3: bands 0..2, 3..5, then flush 5..7; odd rows from the right.
    Spelling f = Spelt("#HSTRIPES", "3", "1");
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0], Rows({"nnnooooo", "ooooonnn", "nnnooooo", "ooooonnn"}));
    EXPECT_EQ(f[1], Rows({"nnnnnnoo", "oonnnnnn", "nnnnnnoo", "oonnnnnn"}));
    EXPECT_EQ(f[2], kAllNew8x4);
}

TEST_F(WipeTest, HStripes2UsesStripesTwoRowsHigh) {
    Open(8, 4);
    Spelling f = Spelt("#HSTRIPES2", "5");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0], Rows({"nnnnnooo", "nnnnnooo", "ooonnnnn", "ooonnnnn"}));
    EXPECT_EQ(f[1], kAllNew8x4);
}

TEST_F(WipeTest, HStripesParameterZeroIsOneRow) {
    Open(8, 4);
    Spelling f = Spelt("#HSTRIPES", "4", "0");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0], Rows({"nnnnoooo", "oooonnnn", "nnnnoooo", "oooonnnn"}));
}

TEST_F(WipeTest, VStripesComeFromTopAndBottom) {
    Open(8, 4);
    // Normal speed: 4 / 70 gives a step of 1 row.
    Spelling f = Spelt("#VSTRIPES", "#NORMALSPEED", "1");
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0], Rows({"nononono", "oooooooo", "oooooooo", "onononon"}));
    EXPECT_EQ(f[1], Rows({"nononono", "nononono", "onononon", "onononon"}));
    EXPECT_EQ(f[2], Rows({"nononono", "nnnnnnnn", "nnnnnnnn", "onononon"}));
    EXPECT_EQ(f[3], kAllNew8x4);
}

TEST_F(WipeTest, HBlinds8FillEveryBlindTopDown) {
    Open(4, 20);
    // Blinds of 8 rows, step 8 / 3 = 2 at fast speed: rows 0-1, 2-3, 4-5, 6-7 of each.
    Spelling f = Spelt("#HBLINDS8", "#FASTSPEED");
    ASSERT_EQ(f.size(), 4u);
    std::string rows0;
    for (int y = 0; y < 20; ++y) rows0 += (y % 8 < 2) ? "nnnn\n" : "oooo\n";
    EXPECT_EQ(f[0], rows0);
    std::string rows2;
    for (int y = 0; y < 20; ++y) rows2 += (y % 8 < 6) ? "nnnn\n" : "oooo\n";
    EXPECT_EQ(f[2], rows2);
}

TEST_F(WipeTest, HBlinds128CoverAPictureOfOneHundredRowsWithOneBlind) {
    Open(2, 100);
    // Step 128 / 8 = 16 rows: rows 0-15 first; the frames past row 99 draw nothing.
    Spelling f = Spelt("#HBLINDS128", "#NORMALSPEED");
    ASSERT_EQ(f.size(), 8u);
    for (int y = 0; y < 100; ++y) EXPECT_EQ(f[0].substr(static_cast<size_t>(y) * 3, 2), y < 16 ? "nn" : "oo") << y;
    EXPECT_EQ(f[6].find('o'), std::string::npos);
}

TEST_F(WipeTest, VBlinds8FillLeftToRight) {
    Open(16, 2);
    Spelling f = Spelt("#VBLINDS8", "3");
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0], Rows({"nnnooooonnnooooo", "nnnooooonnnooooo"}));
    EXPECT_EQ(f[1], Rows({"nnnnnnoonnnnnnoo", "nnnnnnoonnnnnnoo"}));
    EXPECT_EQ(f[2], Rows({"nnnnnnnnnnnnnnnn", "nnnnnnnnnnnnnnnn"}));
}

TEST_F(WipeTest, VOpenCurtainLeavesTheCentreLine) {
    Open(8, 2);
    // step 1: columns 3..4 first (w/2 - 1 onwards and w/2 - 1 .. w/2).
    Spelling f = Spelt("#VOPENCURTAIN", "#NORMALSPEED");
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0], Rows({"ooonnooo", "ooonnooo"}));
    EXPECT_EQ(f[1], Rows({"oonnnnoo", "oonnnnoo"}));
    EXPECT_EQ(f[2], Rows({"onnnnnno", "onnnnnno"}));
    EXPECT_EQ(f[3], Rows({"nnnnnnnn", "nnnnnnnn"}));
}

TEST_F(WipeTest, VCloseCurtainWithAStepBeyondHalfTheWidthMovesOneColumn) {
    Open(8, 1);
    // Speed 8 is more than half the width: step 1, bands of 2 columns.
    Spelling f = Spelt("#VCLOSECURTAIN", "8");
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0], Rows({"nnoooonn"}));
    EXPECT_EQ(f[1], Rows({"nnnoonnn"}));
    EXPECT_EQ(f[2], Rows({"nnnnnnnn"}));
    EXPECT_EQ(f[3], Rows({"nnnnnnnn"}));
}

TEST_F(WipeTest, HOpenAndCloseCurtainUseRows) {
    Open(1, 6);
    Spelling open = Spelt("#HOPENCURTAIN", "1");
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[0], Rows({"o", "o", "n", "n", "o", "o"}));
    EXPECT_EQ(open[1], Rows({"o", "n", "n", "n", "n", "o"}));
    Spelling close = Spelt("#HCLOSECURTAIN", "1");
    ASSERT_EQ(close.size(), 3u);
    EXPECT_EQ(close[0], Rows({"n", "n", "o", "o", "n", "n"}));
}

TEST_F(WipeTest, BarsGrowColumnsToNineThenRowsToSixteen) {
    Open(18, 17);
    Spelling f = Spelt("#BARS", "#FASTSPEED");  // step 16 / 8 = 2
    // Columns 0, 0-2, 0-4, 0-6, 0-8 (5 frames), rows 1, 3, .. 15, 16 (9 frames).
    ASSERT_EQ(f.size(), 14u);
    // Frame 0: column 0 of the block and the two leftover columns 16, 17.
    EXPECT_EQ(f[0].substr(0, 19), "nooooooooooooooonn\n");
    EXPECT_EQ(f[1].substr(0, 19), "nnnooooooooooooonn\n");
    EXPECT_EQ(f[4].substr(0, 19), "nnnnnnnnnooooooonn\n");
    // Frame 5: row 0 of the block whole, and the leftover row 16.
    EXPECT_EQ(f[5].substr(19, 19), "nnnnnnnnnooooooonn\n");
    EXPECT_EQ(f[5].substr(0, 19), "nnnnnnnnnnnnnnnnnn\n");
    EXPECT_EQ(f[5].substr(16 * 19, 19), "nnnnnnnnnnnnnnnnnn\n");
    EXPECT_EQ(f[13].find('o'), std::string::npos);
}

TEST_F(WipeTest, QuartersRevealEachQuarterItsOwnWay) {
    Open(4, 8);
    // step min(4 / 70 -> 1, 8 - 4 - 1); bands of 2 rows.
    Spelling f = Spelt("#QUARTERS", "#NORMALSPEED");
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0], Rows({"nnoo", "nnoo", "oonn", "oonn", "nnoo", "nnoo", "oonn", "oonn"}));
    EXPECT_EQ(f[1], Rows({"nnoo", "nnnn", "nnnn", "oonn", "nnoo", "nnnn", "nnnn", "oonn"}));
    EXPECT_EQ(f[2], Rows({"nnnn", "nnnn", "nnnn", "nnnn", "nnnn", "nnnn", "nnnn", "nnnn"}));
}

TEST_F(WipeTest, RevealsTravelBandsOfStepPlusOne) {
    Open(8, 1);
    Spelling left = Spelt("#REVEALLEFT", "2");
    ASSERT_EQ(left.size(), 4u);  // bands 0-2, 2-4, 4-6, 6-7
    EXPECT_EQ(left[0], Rows({"nnnooooo"}));
    EXPECT_EQ(left[1], Rows({"nnnnnooo"}));
    EXPECT_EQ(left[3], Rows({"nnnnnnnn"}));
    Spelling right = Spelt("#REVEALRIGHT", "2");
    ASSERT_EQ(right.size(), 4u);
    EXPECT_EQ(right[0], Rows({"ooooonnn"}));
    EXPECT_EQ(right[1], Rows({"ooonnnnn"}));
}

TEST_F(WipeTest, LinesTakeOneLinePerFrame) {
    Open(2, 5);
    // HLINES: rows 0, 2, 4, then 3, 1 (an odd height ends with row 1).
    Spelling f = Spelt("#HLINES", "#NORMALSPEED");
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[0], Rows({"nn", "oo", "oo", "oo", "oo"}));
    EXPECT_EQ(f[2], Rows({"nn", "oo", "nn", "oo", "nn"}));
    EXPECT_EQ(f[3], Rows({"nn", "oo", "nn", "nn", "nn"}));
    EXPECT_EQ(f[4], Rows({"nn", "nn", "nn", "nn", "nn"}));
    // VLINES2: one even column from the left and one odd from the right.
    Spelling v = Spelt("#VLINES2", "#NORMALSPEED");
    ASSERT_EQ(v.size(), 1u);
}

TEST_F(WipeTest, LinesAtSpeedTenThousandDrawNothing) {
    Open(4, 4);
    for (const char* effect : {"#VLINES2", "#HLINES2", "#HLINES", "#VLINES"}) {
        ASSERT_EQ(Run(std::string("DisplayTransitionFX(2, ") + effect + ", 10000)\nDisplayBGPic(1)\n"), kOk);
        EXPECT_EQ(FrameCount(), 0) << effect;
    }
}

// Frame counts follow each step rule at the three speeds (a 320 x 200 picture).
struct CountCase {
    const char* effect;
    long normal, fast, slow;
};

TEST_F(WipeTest, FrameCountsFollowTheStepRules) {
    Open(320, 200);
    const CountCase cases[] = {
        // 320 / 70 = 4, 320 / 30 = 10, 320 / 200 = 1 columns per band.
        {"#HSTRIPES8", 80, 32, 320},
        // 200 / 70 = 2, 200 / 30 = 6, 200 / 200 = 1 rows.
        {"#VSTRIPES16", 100, 34, 200},
        // Blinds of 32: 4, 10, 1 rows.
        {"#HBLINDS32", 8, 4, 32},
        // Curtains: 320 / 140 = 2 -> 80 frames; 320 / 60 = 5 -> 32; 320 / 320 = 1 -> 160.
        {"#VOPENCURTAIN", 80, 32, 160},
        {"#VCLOSECURTAIN", 80, 32, 160},
        // Bars: steps 1, 2, 1: 9 + 16, 5 + 9, 9 + 16.
        {"#BARS", 25, 14, 25},
        // Quarters: 320 / 70 = 4, 10, 1 rows; lower quarter of 100 rows: 99 / step.
        {"#QUARTERS", 25, 10, 99},
        // Reveals across 200 rows: 2, 6, 1: 199 / step.
        {"#REVEALTOP", 100, 34, 199},
        {"#HLINES", 200, 200, 200},
        {"#VLINES2", 160, 160, 160},
    };
    for (const CountCase& c : cases) {
        EXPECT_EQ(CountFrames(c.effect, "#NORMALSPEED"), c.normal) << c.effect;
        EXPECT_EQ(CountFrames(c.effect, "#FASTSPEED"), c.fast) << c.effect;
        EXPECT_EQ(CountFrames(c.effect, "#SLOWSPEED"), c.slow) << c.effect;
    }
}

}  // namespace
}  // namespace kal::test
