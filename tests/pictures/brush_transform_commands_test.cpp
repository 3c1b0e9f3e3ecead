// The transformation commands of the brush library: argument reading, the
// modify check and the brush's new records and size.
#include <gtest/gtest.h>

#include "pictures/brush_registry.h"
#include "picture_fixture.h"

namespace kal::test {
namespace {

using BrushTransforms = PictureTest;

// All cases scale a 40 x 20 brush. Percentages refer to the old size on the same axis: 50% of 40
// is 20 and 200% of 20 is 40. With #KEEPASPRAT the other side decides: a height of 30 gives 40 *
// 30 / 20 = 60, and a width of 10 gives 20 * 10 / 40 = 5.
TEST_F(BrushTransforms, ScaleTakesPixelsPercentagesAndTheAspectRatio) {
    struct Case {
        const char* args;
        int w, h;
    } cases[] = {
        {"20, 8", 20, 8},
        {"\"50%\", \"200%\"", 20, 40},
        {"#KEEPASPRAT, 30", 60, 30},
        {"10, #KEEPASPRAT", 10, 5},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Run(std::string("CreateBrush(1, 40, 20, $808080)\nScaleBrush(1, ") + c.args + ")"), kOk) << c.args;
        const Brush* b = FindBrush(1);
        EXPECT_EQ(b->width, c.w) << c.args;
        EXPECT_EQ(b->height, c.h) << c.args;
        // The brush keeps its size apart from the bitmap's, and the two must agree after scaling.
        EXPECT_EQ(b->bitmap->width, c.w) << c.args;
    }
    // With both sides left to the aspect ratio there is no number to work from.
    EXPECT_EQ(Run("ScaleBrush(1, #KEEPASPRAT, #KEEPASPRAT)"), kErrWrongUsage);
    EXPECT_EQ(Run("ScaleBrush(1, 0, 10)"), kErrSizeNotPositive);
    EXPECT_EQ(Run("ScaleBrush(1, \"x%\", 10)"), kErrPercentFormat);
}

// A 10 x 10 square turned by 45 degrees spans 10 * 1.414, about 14.1 pixels, and the expected
// picture is 16 wide. Its corners lie outside the square, so the brush gains a mask that hides
// them.
TEST_F(BrushTransforms, RotateGivesTheTurnedSizeAndAMaskWithTransparentCorners) {
    ASSERT_EQ(Run("CreateBrush(1, 10, 10, $FFFFFF)\nRotateBrush(1, 45)"), kOk);
    const Brush* b = FindBrush(1);
    EXPECT_EQ(b->width, 16);
    EXPECT_EQ(b->height, 16);
    ASSERT_NE(b->mask, nullptr);
    EXPECT_FALSE(MaskBit(*b->mask, 0, 0));
    EXPECT_TRUE(MaskBit(*b->mask, 8, 8));
    // The angle is 0, so only the factors act: 16 * 0.5 = 8 and 16 * 2 = 32.
    ASSERT_EQ(Run("RotateBrush(1, 0, 0.5, 2)"), kOk);
    EXPECT_EQ(FindBrush(1)->width, 8);
    EXPECT_EQ(FindBrush(1)->height, 32);
}

// Full tint gives 0xFE and not 0xFF, as 255 * 255 / 256 is 254, whereas a full mix reaches
// 0xFFFFFF. Red turns to gray as 0.299 * 255, about 76 or 0x4C. ReplaceColors applies its pairs in
// turn, so red becomes green and then blue. FloodFill stops at its first colour, so starting on
// that colour fills nothing.
TEST_F(BrushTransforms, ColourOperationsOnTheBrushPixels) {
    struct Case {
        const char* script;
        uint32_t pixel;
    } cases[] = {
        {"CreateBrush(1, 2, 2, $000000)\nTintBrush(1, $FFFFFF, 0)", 0x000000},
        {"CreateBrush(1, 2, 2, $000000)\nTintBrush(1, $FFFFFF, 255)", 0xFEFEFE},
        {"CreateBrush(1, 2, 2, $000000)\nTintBrush(1, $FFFFFF, 999)", 0xFEFEFE},  // clamped
        {"CreateBrush(1, 2, 2, $FF0000)\nBrushToGray(1)", 0x4C4C4C},
        {"CreateBrush(1, 2, 2, $123456)\nInvertBrush(1)", 0xEDCBA9},
        {"CreateBrush(1, 2, 2, $FF0000)\nReplaceColors(1, {$FF0000, $00FF00, $00FF00, $0000FF})", 0x0000FF},
        {"CreateBrush(1, 2, 2, $FF0000)\nReplaceColors(1, {-1, $00FF00})", 0xFF0000},
        {"CreateBrush(1, 2, 2, $000000)\nCreateBrush(2, 1, 1, $FFFFFF)\nMixBrush(1, 2, 255)", 0xFFFFFF},
        {"CreateBrush(1, 2, 2, $000000)\nFloodFill(1, 0, 0, $FFFFFF, $00FF00)", 0x00FF00},
        {"CreateBrush(1, 2, 2, $FFFFFF)\nFloodFill(1, 0, 0, $FFFFFF, $00FF00)", 0xFFFFFF},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Run(c.script), kOk) << c.script;
        EXPECT_EQ(BitmapRow(*FindBrush(1)->bitmap, 0)[0] & 0xFFFFFF, c.pixel) << c.script;
        FreeAllBrushes();
    }
    // MixBrush works over the smaller size only.
    ASSERT_EQ(Run("CreateBrush(1, 2, 2, $000000)\nCreateBrush(2, 1, 1, $FFFFFF)\nMixBrush(1, 2, 255)"), kOk);
    EXPECT_EQ(BitmapRow(*FindBrush(1)->bitmap, 1)[1] & 0xFFFFFF, 0u);
}

// A colour table needs complete pairs of numbers. The mask and alpha commands refuse a brush that
// has none to invert.
TEST_F(BrushTransforms, BadTablesAndMissingMasksAreRefused) {
    struct Case {
        const char* script;
        ErrorCode code;
    } cases[] = {
        {"CreateBrush(1, 2, 2)\nReplaceColors(1, {$FF0000})", kErrWrongUsage},
        {"CreateBrush(1, 2, 2)\nReplaceColors(1, {\"red\", 1})", kErrNumberFieldExpected},
        {"ReplaceColors(4, {1, 2})", kErrBrushNotFound},
        {"CreateBrush(1, 2, 2)\nInvertMask(1)", kErrWrongUsage},
        {"CreateBrush(1, 2, 2)\nInvertAlphaChannel(1)", kErrWrongUsage},
        {"CreateBrush(1, 2, 2)\nMixBrush(1, 7, 10)", kErrBrushNotFound},
        {"CreateBrush(1, 2, 2)\nFloodFill(1, -1, 0, 0, 0)", kErrNegativeCoords},
        {"CreateBrush(1, 2, 2)\nFloodFill(1, 2, 0, 0, 0)", kErrCoordsRange},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.script), c.code) << c.script;
        FreeAllBrushes();
    }
    // No pairs: nothing is done, not even the lookup.
    EXPECT_EQ(Run("ReplaceColors(4, {})"), kOk);
}

// The white square covers columns 2 to 4, so those start visible and the black rest transparent.
// One inversion swaps the two, and the second must bring the first state back.
TEST_F(BrushTransforms, InvertMaskTwiceRestoresIt) {
    ASSERT_EQ(Run("CreateBrush(1, 9, 3, $000000)\nCreateBrush(2, 3, 3, $FFFFFF)\nSelectBrush(1)\n"
                  "DisplayBrush(2, 2, 0)\nEndSelect()\nSetBrushTransparency(1, 0)\nInvertMask(1)"),
              kOk);
    const Brush* b = FindBrush(1);
    EXPECT_TRUE(MaskBit(*b->mask, 0, 0));
    EXPECT_FALSE(MaskBit(*b->mask, 2, 0));
    ASSERT_EQ(Run("InvertMask(1)"), kOk);
    EXPECT_FALSE(MaskBit(*b->mask, 0, 0));
    EXPECT_TRUE(MaskBit(*b->mask, 2, 1));
}

// Brush 1 is the source in some commands and the destination in others, such as CopyBrush(2, 1).
// The selection check has to come before the others: the missing file and the absent mask must not
// be reported instead.
TEST_F(BrushTransforms, TheSelectedBrushCannotBeChanged) {
    const char* commands[] = {
        "ScaleBrush(1, 4, 4)", "RotateBrush(1, 90)", "TintBrush(1, 0, 10)", "BrushToGray(1)",
        "InvertBrush(1)", "FlipBrush(1, 1)", "MixBrush(1, 2, 10)", "ReplaceColors(1, {1, 2})",
        "FloodFill(1, 0, 0, 1, 2)", "InvertMask(1)", "InvertAlphaChannel(1)", "FreeBrush(1)",
        "CreateBrush(1, 4, 4)", "SetBrushTransparency(1, 0)", "DeleteMask(1)", "DeleteAlphaChannel(1)",
        "CropBrush(1, 0, 0, 2, 2)", "CopyBrush(2, 1)", "ConvertToBrush(#BGPIC, 1, 1)",
        "GetBrushLink(1, #BRUSH, 2)", "BGPicToBrush(1, 1)", "LoadBrush(1, \"no such file.png\")",
    };
    ASSERT_EQ(Run("CreateBrush(1, 8, 8, $FF0000)\nCreateBrush(2, 8, 8)"), kOk);
    for (const char* mode : {"SelectBrush", "SelectMask", "SelectAlphaChannel"})
        for (const char* c : commands) {
            EXPECT_EQ(Run(std::string(mode) + "(1)\n" + c), kErrActiveBrush) << mode << " " << c;
            // The refused command leaves the selection open. This proves it is still there, and
            // closes it for the next round.
            ASSERT_EQ(Run("EndSelect()"), kOk);
        }
    EXPECT_EQ(FindBrush(1)->width, 8);
}

}  // namespace
}  // namespace kal::test
