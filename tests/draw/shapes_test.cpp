// Shapes drawn into brushes and onto the display: their extent, fill
// styles, decorations, anti-aliasing and transparency.
#include <gtest/gtest.h>

#include "draw_fixture.h"
#include "pictures/brush_registry.h"

namespace kal::test {
namespace {

using Shapes = DrawTest;
using Box4 = std::vector<int>;

// Draws shapes by script and checks the resulting pixels, mostly in a small black brush where
// whatever was painted stands out. A shape's position is the top left corner of its picture, not
// its centre, so a circle at (5, 7) with radius 10 has its centre at (15, 17). Later tests add
// decorations, fills, transparency and anti-aliasing, and end with the other targets: the display,
// a mask and an alpha channel.
TEST_F(Shapes, CircleCoversItsSquareOfTwiceTheRadiusPlusOne) {
    ASSERT_EQ(Draw("CreateBrush(1, 60, 60, 0)\nSelectBrush(1)\nSetFillStyle(#FILLCOLOR)\n"
                   "Circle(5, 7, 10, $FFFFFF)\nEndSelect()"),
              kOk);
    EXPECT_EQ(DrawnBox(1, 0), (Box4{5, 7, 21, 21}));
    EXPECT_EQ(BrushPixel(1, 15, 17), 0xFFFFFFu);  // the centre
    EXPECT_EQ(BrushPixel(1, 5, 7), 0u);           // a corner of the square stays
}

TEST_F(Shapes, ExtentsOfEachShape) {
    struct Case {
        const char* draw;
        Box4 box;
    };
    // An ellipse spans 2 * radius + 1 each way: 31 x 11. The polygon's points are offsets from its
    // position, so it starts at 10 + 5 = 15 and is 25 - 5 + 1 = 21 wide. In the 100 x 100 brush
    // #CENTER gives (100 - 20) / 2 = 40, and #RIGHT gives 100 - 9 = 91.
    const Case cases[] = {
        {"Box(3, 4, 20, 10, $FFFFFF)", {3, 4, 20, 10}},
        {"Ellipse(2, 3, 15, 5, $FFFFFF)", {2, 3, 31, 11}},
        {"Polygon(10, 10, {5, 5, 25, 5, 15, 20}, 3, $FFFFFF)", {15, 15, 21, 16}},
        {"Box(#CENTER, #CENTER, 20, 10, $FFFFFF)", {40, 45, 20, 10}},
        {"Circle(#RIGHT, #BOTTOM, 4, $FFFFFF)", {91, 91, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        ASSERT_EQ(Draw(std::string("CreateBrush(1, 100, 100, 0)\nSelectBrush(1)\nSetFillStyle(#FILLCOLOR)\n") +
                       c.draw + "\nEndSelect()"),
                  kOk);
        EXPECT_EQ(DrawnBox(1, 0), c.box);
    }
}

TEST_F(Shapes, ShadowAndEdgeSurroundTheFilledShape) {
    // 10 x 10 box at (20, 20), edge 2 in red, shadow 4 south-east in blue.
    ASSERT_EQ(Draw("CreateBrush(1, 60, 60, 0)\nSelectBrush(1)\nSetFillStyle(#FILLCOLOR)\n"
                   "SetFormStyle(#EDGE, $FF0000, 2)\nSetFormStyle(#SHADOW, $0000FF, 4, #SHDWSOUTHEAST)\n"
                   "Box(20, 20, 10, 10, $FFFFFF)\nEndSelect()"),
              kOk);
    // The edge adds 2 on each side, making 14 x 14 from 18 to 31. The shadow is that shape moved
    // by 4, ending at 35, so the whole is 18 pixels each way.
    EXPECT_EQ(DrawnBox(1, 0), (Box4{18, 18, 18, 18}));
    EXPECT_EQ(BrushPixel(1, 25, 25), 0xFFFFFFu);
    EXPECT_EQ(BrushPixel(1, 18, 18), 0xFF0000u);
    // Beyond the edge, which ends at 31, but still within the shadow.
    EXPECT_EQ(BrushPixel(1, 33, 33), 0x0000FFu);
    // The shadow starts at x 18 + 4 = 22, so the lower left corner stays empty.
    EXPECT_EQ(BrushPixel(1, 19, 35), 0u);
}

TEST_F(Shapes, OutlinesIgnoreShadowAndEdge) {
    // No fill style is set here, so the box is drawn as an outline, one pixel wide.
    ASSERT_EQ(Draw("CreateBrush(1, 60, 60, 0)\nSelectBrush(1)\n"
                   "SetFormStyle(#EDGE, $FF0000, 2)\nSetFormStyle(#SHADOW, $0000FF, 4)\n"
                   "Box(20, 20, 10, 10, $FFFFFF)\nEndSelect()"),
              kOk);
    EXPECT_EQ(DrawnBox(1, 0), (Box4{20, 20, 10, 10}));
    EXPECT_EQ(BrushPixel(1, 20, 25), 0xFFFFFFu);
    EXPECT_EQ(BrushPixel(1, 25, 25), 0u);  // the inside stays
}

TEST_F(Shapes, ThickOutlineGrowsThePicture) {
    ASSERT_EQ(Draw("CreateBrush(1, 80, 80, 0)\nSelectBrush(1)\nSetFillStyle(#FILLNONE, 6)\n"
                   "Circle(20, 20, 10, $FFFFFF)\nEndSelect()"),
              kOk);
    const Box4 b = DrawnBox(1, 0);
    EXPECT_EQ(b[0], 20);
    EXPECT_EQ(b[1], 20);
    // The circle alone is 21 wide and thickness 6 brings it to about 27; either rounding is
    // accepted. The position stays at 20, so the picture grows to the right and downwards.
    EXPECT_GE(b[2], 26);
    EXPECT_LE(b[2], 27);
    EXPECT_EQ(BrushPixel(1, 30, 30), 0u);  // hollow
}

TEST_F(Shapes, GradientAndTextureFillTheShapeFromTheirPicture) {
    ASSERT_EQ(Draw("CreateBrush(1, 40, 40, 0)\nCreateBrush(2, 2, 2, $00FF00)\nSelectBrush(1)\n"
                   "SetFillStyle(#FILLGRADIENT, #LINEAR, $000000, $FF0000, 0)\nBox(0, 0, 40, 20, 0, 10)\n"
                   "SetFillStyle(#FILLTEXTURE, 2)\nCircle(10, 22, 8, 0)\nEndSelect()"),
              kOk);
    // The rounded box runs from black at the top towards red at the bottom.
    EXPECT_LT(BrushPixel(1, 20, 2) >> 16, BrushPixel(1, 20, 17) >> 16);
    // The centre of the circle, 10 + 8 and 22 + 8. The texture is green all over, so its alignment
    // does not matter.
    EXPECT_EQ(BrushPixel(1, 18, 30), 0x00FF00u);
}

TEST_F(Shapes, MissingTextureBrushLeavesTheShapeUnpainted) {
    // There is no brush 99. The script still ends with kOk, and neither the box nor the circle
    // changes a pixel.
    ASSERT_EQ(Draw("CreateBrush(1, 40, 40, $102030)\nSelectBrush(1)\nSetFillStyle(#FILLTEXTURE, 99)\n"
                   "Box(0, 0, 20, 20, 0)\nCircle(5, 5, 10, 0)\nEndSelect()"),
              kOk);
    EXPECT_EQ(DrawnBox(1, 0x102030), (Box4{0, 0, 0, 0}));
}

TEST_F(Shapes, TransparentColourBlendsOverTheTarget) {
    // ARGB(128, white) over black: 255 - 128 = 127 opacity gives 126.
    ASSERT_EQ(Draw("CreateBrush(1, 20, 20, 0)\nSelectBrush(1)\nSetFillStyle(#FILLCOLOR)\n"
                   "Box(0, 0, 10, 10, ARGB(128, $FFFFFF))\nCircle(10, 10, 4, ARGB(128, $FFFFFF))\nEndSelect()"),
              kOk);
    EXPECT_EQ(BrushPixel(1, 5, 5), 0x7E7E7Eu);
    // The circle starts at (10, 10), just past the box's last pixel at (9, 9), so no pixel is
    // blended twice.
    EXPECT_EQ(BrushPixel(1, 14, 14), 0x7E7E7Eu);
}

TEST_F(Shapes, AntiAliasingSoftensTheEdgeOnly) {
    ASSERT_EQ(Draw("CreateBrush(1, 60, 60, 0)\nSelectBrush(1)\nSetFillStyle(#FILLCOLOR)\nSetFormStyle(#ANTIALIAS)\n"
                   "Circle(10, 10, 20, $FFFFFF)\nEndSelect()"),
              kOk);
    EXPECT_EQ(BrushPixel(1, 30, 30), 0xFFFFFFu);
    int soft = 0;
    // White on black keeps the three channels equal, so the lowest byte is enough to find the
    // pixels between the two.
    for (uint32_t p : BrushPixels(1)) soft += (p & 0xFF) > 0 && (p & 0xFF) < 255;
    EXPECT_GE(soft, 40);
    EXPECT_EQ(DrawnBox(1, 0), (Box4{10, 10, 41, 41}));  // the picture keeps the rim inside the square
}

TEST_F(Shapes, ShapesOnTheDisplayGoToTheWindowAndTheBackground) {
    ASSERT_EQ(Draw("SetFillStyle(#FILLCOLOR)\nCircle(10, 10, 10, $FF0000)\nSetFormStyle(#ANTIALIAS)\n"
                   "Ellipse(60, 10, 20, 10, $00FF00)\nBox(100, 60, 20, 20, ARGB(128, $0000FF))"),
              kOk);
    EXPECT_EQ(FramePixel(20, 20), 0xFF0000u);
    EXPECT_EQ(BackgroundPixel(20, 20), 0xFF0000u);
    EXPECT_EQ(FramePixel(80, 20), 0x00FF00u);
    // A translucent box depends on what lies beneath it, so equal values show that both targets
    // got the same mix.
    EXPECT_EQ(FramePixel(110, 70), BackgroundPixel(110, 70));
    EXPECT_NE(FramePixel(110, 70), displayColour);
    // The window and the background agree everywhere.
    const HeadlessBackend::Snapshot f = Frame();
    int differing = 0;
    // The surface is indexed by width alone, without row padding. Its top byte is masked off
    // before the comparison.
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) differing += (f.surface[y * f.width + x] & 0xFFFFFF) != BackgroundPixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(Shapes, ShapesIntoAMaskAndAnAlphaChannel) {
    // The colour passed to the shapes is 0 in both cases: the mask mode and the alpha intensity
    // decide what is written.
    ASSERT_EQ(Draw("CreateBrush(1, 30, 30, 0)\nSelectMask(1)\nSetFillStyle(#FILLCOLOR)\n"
                   "SetMaskMode(#MASKINVISIBLE)\nCircle(5, 5, 5, 0)\nEndSelect()\n"
                   "CreateBrush(2, 30, 30, 0)\nSelectAlphaChannel(2)\nSetAlphaIntensity(40)\n"
                   "Box(0, 0, 10, 10, 0)\nEndSelect()"),
              kOk);
    const Brush* b = FindBrush(1);
    ASSERT_NE(b->mask, nullptr);
    // A cleared bit means invisible. (10, 10) is the circle's centre; (25, 25) lies outside and
    // stays visible.
    EXPECT_FALSE(MaskBit(*b->mask, 10, 10));
    EXPECT_TRUE(MaskBit(*b->mask, 25, 25));
    const Brush* a = FindBrush(2);
    ASSERT_NE(a->alpha, nullptr);
    // One byte per pixel, with rows bytesPerRow apart, which need not equal the width. Outside the
    // box the channel stays opaque at 255.
    EXPECT_EQ(a->alpha->data[5 * a->alpha->bytesPerRow + 5], 40);
    EXPECT_EQ(a->alpha->data[20 * a->alpha->bytesPerRow + 20], 255);
}

}  // namespace
}  // namespace kal::test
