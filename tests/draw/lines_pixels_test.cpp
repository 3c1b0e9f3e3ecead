// Lines, single pixels and clearing.
#include <gtest/gtest.h>

#include "draw_fixture.h"
#include "pictures/brush_registry.h"

namespace kal::test {
namespace {

using LinesPixels = DrawTest;
using Box4 = std::vector<int>;

// Draws lines and single pixels by script, then reads them back from a brush, the window frame or
// the background. What one Draw call leaves behind, such as a brush or plotted pixels, is still
// there for the next call in the same test. DrawnBox gives x, y, width and height of the area that
// differs from the colour passed in, and all zeros when nothing does.
TEST_F(LinesPixels, OnePixelLineWalksEveryColumnWithBothEnds) {
    ASSERT_EQ(Draw("CreateBrush(1, 40, 20, 0)\nSelectBrush(1)\nLine(2, 3, 30, 10, $FFFFFF)\nEndSelect()"), kOk);
    // Both ends count: x 2 to 30 is 29 columns and y 3 to 10 is 8 rows.
    EXPECT_EQ(DrawnBox(1, 0), (Box4{2, 3, 29, 8}));
    EXPECT_EQ(BrushPixel(1, 2, 3), 0xFFFFFFu);
    EXPECT_EQ(BrushPixel(1, 30, 10), 0xFFFFFFu);
    // The line is flatter than 45 degrees (28 across, 7 down), so it steps along x and each column
    // gets exactly one pixel.
    for (int x = 2; x <= 30; ++x) {
        int inColumn = 0;
        for (int y = 0; y < 20; ++y) inColumn += BrushPixel(1, x, y) != 0;
        EXPECT_EQ(inColumn, 1) << x;
    }
}

TEST_F(LinesPixels, AntiAliasedLineSplitsEachStepBetweenTwoPixels) {
    // Slope 1/2: the walk's y is halfway between rows at odd columns.
    ASSERT_EQ(Draw("CreateBrush(1, 20, 10, 0)\nSelectBrush(1)\nSetFormStyle(#ANTIALIAS)\n"
                   "Line(0, 0, 10, 5, $FFFFFF)\nEndSelect()"),
              kOk);
    EXPECT_EQ(BrushPixel(1, 0, 0), 0xFFFFFFu);
    // At x 1 the line is at y 0.5, so rows 0 and 1 share the white. The halves are 126 and 127,
    // not a sum of 255: the test pins the exact rounding.
    EXPECT_EQ(BrushPixel(1, 1, 0) & 0xFF, 126u);
    EXPECT_EQ(BrushPixel(1, 1, 1) & 0xFF, 127u);
}

TEST_F(LinesPixels, ThickAndTranslucentLinesAreComposed) {
    ASSERT_EQ(Draw("CreateBrush(1, 40, 40, 0)\nSelectBrush(1)\nLine(5, 20, 35, 20, $FFFFFF, 7)\n"
                   "Line(5, 5, 35, 5, ARGB(128, $FFFFFF))\nEndSelect()"),
              kOk);
    // Thickness 7 around y 20 reaches 3 rows each way, 17 to 23.
    EXPECT_EQ(BrushPixel(1, 20, 17), 0xFFFFFFu);
    EXPECT_EQ(BrushPixel(1, 20, 23), 0xFFFFFFu);
    EXPECT_EQ(BrushPixel(1, 20, 26), 0u);
    // The first argument of ARGB is transparency, so 128 leaves an opacity of 127, and white over
    // black becomes 126 (0x7E).
    EXPECT_EQ(BrushPixel(1, 20, 5), 0x7E7E7Eu);
}

TEST_F(LinesPixels, LineOnTheDisplayIsClippedToTheClipRegion) {
    ASSERT_EQ(Draw("CreateClipRegion(1, #BOX, 20, 20, 40, 40)\nSetClipRegion(1)\nLine(0, 30, 159, 30, $FFFFFF)"), kOk);
    EXPECT_EQ(FramePixel(19, 30), displayColour);
    EXPECT_EQ(FramePixel(20, 30), 0xFFFFFFu);
    // The region starts at 20 and is 40 wide, so 59 is the last column inside and 60 the first
    // outside.
    EXPECT_EQ(FramePixel(59, 30), 0xFFFFFFu);
    EXPECT_EQ(FramePixel(60, 30), displayColour);
    EXPECT_EQ(BackgroundPixel(40, 30), 0xFFFFFFu);
}

TEST_F(LinesPixels, FarLinesEndAtOnce) {
    // The ends lie 4,000,000,000 apart, more than a signed 32-bit value holds, and a walk over
    // every step would take far too long. The three lines cover the thin, the steep anti-aliased
    // and the thick case.
    ASSERT_EQ(Draw("CreateBrush(1, 40, 40, 0)\nSelectBrush(1)\nLine(-2000000000, 0, 2000000000, 39, $FFFFFF)\n"
                   "SetFormStyle(#ANTIALIAS)\nLine(0, -2000000000, 39, 2000000000, $FF0000)\n"
                   "SetFormStyle(#NORMAL)\nLine(-2000000000, -2000000000, 2000000000, 2000000000, $00FF00, 9)\n"
                   "EndSelect()"),
              kOk);
    EXPECT_NE(DrawnBox(1, 0)[2], 0);
}

TEST_F(LinesPixels, PlotAndReadPixelOnEachTarget) {
    ASSERT_EQ(Draw("Plot(3, 4, $ABCDEF)\nCreateBrush(1, 10, 10, 0)\nSelectBrush(1)\nPlot(1, 2, $123456)\nEndSelect()"),
              kOk);
    EXPECT_EQ(FramePixel(3, 4), 0xABCDEFu);
    EXPECT_EQ(BackgroundPixel(3, 4), 0xABCDEFu);
    EXPECT_EQ(BrushPixel(1, 1, 2), 0x123456u);
    ASSERT_EQ(Draw("d = ReadPixel(3, 4)\nSelectBrush(1)\nb = ReadPixel(1, 2)\nEndSelect()\nSelectMask(1)\n"
                   "m = ReadPixel(1, 2)\nEndSelect()\nSelectAlphaChannel(1)\na = ReadPixel(1, 2)\nEndSelect()"),
              kOk);
    EXPECT_EQ(Global("d"), 0xABCDEF);
    EXPECT_EQ(Global("b"), 0x123456);
    EXPECT_EQ(Global("m"), 1);  // no mask: every pixel visible
    // Without an alpha channel every pixel reads as fully opaque.
    EXPECT_EQ(Global("a"), 255);
    // The display is 160 pixels wide, so 159 is the last valid x.
    EXPECT_EQ(Draw("ReadPixel(160, 0)"), kErrPixelRange);
    EXPECT_EQ(Draw("ReadPixel(-1, 0)"), kErrPixelRange);
}

TEST_F(LinesPixels, TranslucentPlotOnTheDisplayMixesWithTheBackground) {
    ASSERT_EQ(Draw("Plot(0, 0, ARGB(128, $FFFFFF))"), kOk);
    // MixRGB($102030, $FFFFFF, 127)
    EXPECT_EQ(FramePixel(0, 0), 0x868E96u);
}

TEST_F(LinesPixels, ClsRestoresTheDisplayAndFillsABrush) {
    ASSERT_EQ(Draw("SetFillStyle(#FILLCOLOR)\nBox(0, 0, 50, 50, $FF0000)\nCls(255)\n"
                   "CreateBrush(1, 8, 8, 0)\nSelectBrush(1)\nCls($00FF00)\nEndSelect()"),
              kOk);
    EXPECT_EQ(FramePixel(10, 10), displayColour);
    EXPECT_EQ(BackgroundPixel(10, 10), displayColour);
    // Here the box is measured against green itself, so all zeros mean that the whole brush is
    // green.
    EXPECT_EQ(DrawnBox(1, 0x00FF00), (Box4{0, 0, 0, 0}));
}

}  // namespace
}  // namespace kal::test
