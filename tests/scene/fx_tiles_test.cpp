// Rectangles and tiles: RECT, RECTBACK, PUZZLE, DIAGONAL, SPIRAL, SWISS,
// QUADRECT, the splits and UPNDOWN. Reference frames worked out by hand
// from the rules on tiny pictures; frame counts at the three speeds.
#include <cstdlib>
#include <set>

#include "transition_fixture.h"

namespace kal::test {
namespace {

using TileTest = TransitionTest;
using Spelling = std::vector<std::string>;

TEST_F(TileTest, RectCenterGrowsWithTheFarBandWider) {
    Open(8, 4);
    // Longer side 1, 2, ... 8; the other trunc(s / 2) + 1; corner (w - s) / 2.
    Spelling f = Spelt("#RECTCENTER", "#NORMALSPEED");
    ASSERT_EQ(f.size(), 8u);
    EXPECT_EQ(f[0], Rows({"oooooooo", "ooonoooo", "oooooooo", "oooooooo"}));
    EXPECT_EQ(f[1], Rows({"oooooooo", "ooonnooo", "ooonnooo", "oooooooo"}));
    EXPECT_EQ(f[2], Rows({"oooooooo", "oonnnooo", "oonnnooo", "oooooooo"}));
    EXPECT_EQ(f[3], Rows({"oonnnnoo", "oonnnnoo", "oonnnnoo", "oooooooo"}));
    EXPECT_EQ(f[4], Rows({"onnnnnoo", "onnnnnoo", "onnnnnoo", "oooooooo"}));
    EXPECT_EQ(f[5], Rows({"onnnnnno", "onnnnnno", "onnnnnno", "onnnnnno"}));
    EXPECT_EQ(f[6], Rows({"nnnnnnno", "nnnnnnno", "nnnnnnno", "nnnnnnno"}));
    EXPECT_EQ(f[7], Filled(8, 4, 'n'));
}

TEST_F(TileTest, RectNorthWestAndRectSouthGrowFromTheirPoint) {
    Open(8, 4);
    Spelling f = Spelt("#RECTNORTHWEST", "2");
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0], Rows({"nnoooooo", "nnoooooo", "oooooooo", "oooooooo"}));
    EXPECT_EQ(f[1], Rows({"nnnnoooo", "nnnnoooo", "nnnnoooo", "oooooooo"}));
    EXPECT_EQ(f[2], Rows({"nnnnnnoo", "nnnnnnoo", "nnnnnnoo", "nnnnnnoo"}));
    EXPECT_EQ(f[3], Filled(8, 4, 'n'));
    // A tall picture: the height is the longer side, the width follows.
    Open(2, 6);
    Spelling s = Spelt("#RECTSOUTH", "2");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0], Rows({"oo", "oo", "oo", "oo", "no", "no"}));
    EXPECT_EQ(s[1], Rows({"oo", "oo", "nn", "nn", "nn", "nn"}));
    EXPECT_EQ(s[2], Filled(2, 6, 'n'));
}

TEST_F(TileTest, RectBackShrinksTheOldPictureAwayFromTheNamedSide) {
    Open(8, 4);
    Spelling c = Spelt("#RECTBACKCENTER", "#NORMALSPEED");
    ASSERT_EQ(c.size(), 8u);
    EXPECT_EQ(c[0], Rows({"ooooooon", "ooooooon", "ooooooon", "ooooooon"}));
    EXPECT_EQ(c[1], Rows({"noooooon", "noooooon", "noooooon", "noooooon"}));
    EXPECT_EQ(c[2], Rows({"nooooonn", "nooooonn", "nooooonn", "nnnnnnnn"}));
    EXPECT_EQ(c[3], Rows({"nnoooonn", "nnoooonn", "nnoooonn", "nnnnnnnn"}));
    EXPECT_EQ(c[4], Rows({"nnnnnnnn", "nnooonnn", "nnooonnn", "nnnnnnnn"}));
    EXPECT_EQ(c[5], Rows({"nnnnnnnn", "nnnoonnn", "nnnoonnn", "nnnnnnnn"}));
    EXPECT_EQ(c[6], Rows({"nnnnnnnn", "nnnonnnn", "nnnnnnnn", "nnnnnnnn"}));
    EXPECT_EQ(c[7], Filled(8, 4, 'n'));
    // RECTBACKNORTH: the old picture shrinks towards the middle of the
    // bottom edge, the new one comes in from the top.
    Spelling n = Spelt("#RECTBACKNORTH", "2");
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(n[0], Rows({"noooooon", "noooooon", "noooooon", "noooooon"}));
    EXPECT_EQ(n[1], Rows({"nnnnnnnn", "nnoooonn", "nnoooonn", "nnoooonn"}));
    EXPECT_EQ(n[2], Rows({"nnnnnnnn", "nnnnnnnn", "nnnoonnn", "nnnoonnn"}));
    EXPECT_EQ(n[3], Filled(8, 4, 'n'));
}

TEST_F(TileTest, DiagonalStaircaseAdvancesOneTilePerFrame) {
    Open(4, 4);
    Spelling f = Spelt("#DIAGONAL", "1");
    // Tiles of 1: the front runs until it passes w + h = 8.
    ASSERT_EQ(f.size(), 9u);
    EXPECT_EQ(f[0], Rows({"nooo", "oooo", "oooo", "oooo"}));
    EXPECT_EQ(f[1], Rows({"nnoo", "nooo", "oooo", "oooo"}));
    EXPECT_EQ(f[3], Rows({"nnnn", "nnno", "nnoo", "nooo"}));
    EXPECT_EQ(f[6], Filled(4, 4, 'n'));
    Spelling two = Spelt("#DIAGONAL", "2");
    ASSERT_EQ(two.size(), 5u);
    EXPECT_EQ(two[0], Rows({"nnoo", "nnoo", "oooo", "oooo"}));
    EXPECT_EQ(two[1], Rows({"nnnn", "nnnn", "nnoo", "nnoo"}));
    EXPECT_EQ(two[2], Filled(4, 4, 'n'));
}

TEST_F(TileTest, PuzzleTakesRandomTilesThenSearchesFromAlternateEnds) {
    Open(10, 5);
    // Speed 3 gives tiles of 5 (at least 5): 3 x 2 tiles, one frame each
    // and one more.
    std::srand(7);
    Spelling f = Spelt("#PUZZLE", "3");
    ASSERT_EQ(f.size(), 7u);
    // The same choices by the rule: rand() mod 6, a done tile replaced by
    // the first free one from the start, then from the end, ...
    std::srand(7);
    std::vector<bool> done(6, false);
    bool fromStart = true;
    std::string expected = Filled(10, 5, 'o');
    for (int k = 0; k < 6; ++k) {
        int i = std::rand() % 6;
        if (done[i]) {
            if (fromStart) {
                for (i = 0; done[i]; ++i) {}
            } else {
                for (i = 5; done[i]; --i) {}
            }
            fromStart = !fromStart;
        }
        done[i] = true;
        const int cx = i % 3 * 5, cy = i / 3 * 5;
        for (int y = cy; y < cy + 5 && y < 5; ++y)
            for (int x = cx; x < cx + 5 && x < 10; ++x) expected[static_cast<size_t>(y) * 11 + x] = 'n';
        EXPECT_EQ(f[k], expected) << "frame " << k << ", tile " << i;
    }
    EXPECT_EQ(f[6], Filled(10, 5, 'n'));
}

TEST_F(TileTest, SpiralTravelsClockwiseAroundThreeRings) {
    Open(7, 6);
    // Cells of 2 x 2 (7 / 7 + 1, 6 / 6 + 1): the grid runs past the
    // picture; speed 2 moves the band's head one cell per frame. Path
    // length 44 + 28 + 12 = 84 pixels.
    Spelling f = Spelt("#SPIRAL", "2");
    ASSERT_EQ(f.size(), 42u);
    // Down the right column and left along the bottom row lie outside;
    // up the left column the cells of rows 4-5, 2-3, 0-1 come in.
    EXPECT_EQ(f[13], Filled(7, 6, 'o'));
    EXPECT_EQ(f[14], Rows({"ooooooo", "ooooooo", "ooooooo", "ooooooo", "nnooooo", "nnooooo"}));
    EXPECT_EQ(f[16], Rows({"nnooooo", "nnooooo", "nnooooo", "nnooooo", "nnooooo", "nnooooo"}));
    // Right along the top row.
    EXPECT_EQ(f[19], Rows({"nnnnnnn", "nnnnnnn", "nnooooo", "nnooooo", "nnooooo", "nnooooo"}));
    // The second ring: up its left column, right along its top row.
    EXPECT_EQ(f[32], Rows({"nnnnnnn", "nnnnnnn", "nnnnooo", "nnnnooo", "nnnnooo", "nnnnooo"}));
    EXPECT_EQ(f[34], Rows({"nnnnnnn", "nnnnnnn", "nnnnnnn", "nnnnnnn", "nnnnooo", "nnnnooo"}));
    // The third ring ends at column 6 of rows 4-5.
    EXPECT_EQ(f[40], Rows({"nnnnnnn", "nnnnnnn", "nnnnnnn", "nnnnnnn", "nnnnnno", "nnnnnno"}));
    EXPECT_EQ(f[41], Filled(7, 6, 'n'));
}

TEST_F(TileTest, SwissGrowsFourCornersUntilTheyPassHalfTheWidth) {
    Open(8, 4);
    Spelling f = Spelt("#SWISS", "1");
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[0], Rows({"noooooon", "oooooooo", "oooooooo", "noooooon"}));
    EXPECT_EQ(f[1], Rows({"nnoooonn", "nnoooonn", "nnoooonn", "nnoooonn"}));
    EXPECT_EQ(f[2], Rows({"nnnoonnn", "nnnoonnn", "nnnoonnn", "nnnoonnn"}));
    EXPECT_EQ(f[4], Filled(8, 4, 'n'));
}

TEST_F(TileTest, QuadRectFillsTheLeftQuadrantsThenTheRightOnes) {
    Open(8, 4);
    Spelling f = Spelt("#QUADRECT", "1");
    ASSERT_EQ(f.size(), 9u);
    EXPECT_EQ(f[0], Rows({"onoooooo", "oooooooo", "onoooooo", "oooooooo"}));
    EXPECT_EQ(f[1], Rows({"onnooooo", "onnooooo", "onnooooo", "onnooooo"}));
    EXPECT_EQ(f[2], Rows({"nnnooooo", "nnnooooo", "nnnooooo", "nnnooooo"}));
    EXPECT_EQ(f[3], Rows({"nnnnoooo", "nnnnoooo", "nnnnoooo", "nnnnoooo"}));
    EXPECT_EQ(f[4], Rows({"nnnnonoo", "nnnnoooo", "nnnnonoo", "nnnnoooo"}));
    EXPECT_EQ(f[8], Filled(8, 4, 'n'));
}

TEST_F(TileTest, SplitsOpenEachHalfFromItsQuarterLine) {
    Open(8, 1);
    Spelling h = Spelt("#HSPLIT", "1");
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0], Rows({"onnoonno"}));
    EXPECT_EQ(h[1], Rows({"nnnnnnnn"}));
    Open(1, 8);
    Spelling v = Spelt("#VSPLIT", "1");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0], Rows({"o", "n", "n", "o", "o", "n", "n", "o"}));
}

TEST_F(TileTest, UpNDownRevealsColumnPairsOneDownOneUp) {
    Open(16, 6);
    // Columns of 16 / 8 + 1 = 3, bands of 3 rows, 4 frames per pair.
    Spelling f = Spelt("#UPNDOWN", "1");
    ASSERT_EQ(f.size(), 17u);
    EXPECT_EQ(f[0], Rows({"nnnooooooooooooo", "nnnooooooooooooo", "nnnooooooooooooo", "ooonnnoooooooooo",
                          "ooonnnoooooooooo", "ooonnnoooooooooo"}));
    EXPECT_EQ(f[3], Rows({"nnnnnnoooooooooo", "nnnnnnoooooooooo", "nnnnnnoooooooooo",
                                              "nnnnnnoooooooooo", "nnnnnnoooooooooo", "nnnnnnoooooooooo"}));
    // Then column 3 down with column 2 up.
    EXPECT_EQ(f[4], Rows({"nnnnnnooonnnoooo", "nnnnnnooonnnoooo", "nnnnnnooonnnoooo", "nnnnnnnnnooooooo",
                          "nnnnnnnnnooooooo", "nnnnnnnnnooooooo"}));
    EXPECT_EQ(f[16], Filled(16, 6, 'n'));
}

struct CountCase {
    const char* effect;
    long normal, fast, slow;
};

TEST_F(TileTest, FrameCountsFollowTheStepRules) {
    Open(320, 200);
    const CountCase cases[] = {
        // Longer side 320: steps 4, 10, 1.
        {"#RECTCENTER", 80, 32, 320},
        {"#RECTBACKSOUTHWEST", 80, 32, 320},
        // Tiles of 16, 32, 10 (at least 5): (200 / t + 1) x (320 / t + 1) + 1.
        {"#PUZZLE", 13 * 21 + 1, 7 * 11 + 1, 21 * 33 + 1},
        // Tiles of 5, 16, 2: (320 + 200) / t + 1.
        {"#DIAGONAL", 105, 33, 261},
        // Steps 10, 15, 5 over the path: cells 46 x 34, rings 11, 7, 3 x 80.
        {"#SPIRAL", 168, 112, 336},
        // Steps 320 / 120 = 2, 320 / 240 = 1, 320 / 60 = 5; corners pass 160.
        {"#SWISS", 81, 161, 33},
        // Quadrants of 160 x 100: 2 x 160 / step + 1.
        {"#QUADRECT", 161, 321, 65},
        // Halves of 160 from their quarter lines: reach 80.
        {"#HSPLIT", 40, 80, 16},
        // Steps 320 / 60 = 5, 320 / 120 = 2, 320 / 30 = 10: 4 x 198 / step + 1.
        {"#UPNDOWN", 161, 397, 81},
    };
    for (const CountCase& c : cases) {
        EXPECT_EQ(CountFrames(c.effect, "#NORMALSPEED"), c.normal) << c.effect;
        EXPECT_EQ(CountFrames(c.effect, "#FASTSPEED"), c.fast) << c.effect;
        EXPECT_EQ(CountFrames(c.effect, "#SLOWSPEED"), c.slow) << c.effect;
    }
}

}  // namespace
}  // namespace kal::test
