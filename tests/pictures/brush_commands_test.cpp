// The brush library's object commands, run as scripts on the player.
#include <gtest/gtest.h>

#include "imaging/blit.h"
#include "pictures/brush_registry.h"
#include "picture_fixture.h"
#include "runtime/error_report.h"
#include "runtime/error_state.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

using BrushCommands = PictureTest;

// Run hands back the code that ended the script, so every case ends in the command that must fail.
// Where a CreateBrush line comes first, brush 1 has to exist for the later check to be reached
// instead of the lookup. The order of checks is pinned as well: CopyBrush(2, 2) is wrong usage
// although there is no brush 2. Positions count from 0, so 10 is already outside a brush 10 pixels
// wide, whose last column is 9.
TEST_F(BrushCommands, ArgumentAndStateErrorsCarryTheirCodes) {
    struct Case {
        const char* script;
        ErrorCode code;
    } cases[] = {
        {"CreateBrush(1, 0, 10)", kErrSizeNotPositive},
        {"CreateBrush(1, 10, -1)", kErrSizeNotPositive},
        {"CopyBrush(2, 2)", kErrWrongUsage},
        {"CopyBrush(7, 2)", kErrBrushNotFound},
        {"FreeBrush(9)", kErrBrushNotFound},
        {"DisplayBrush(9, 0, 0)", kErrBrushNotFound},
        {"CreateBrush(1, 10, 10)\nDisplayBrushPart(1, 0, 0, 0, 0, 0, 5)", kErrSizeNotPositive},
        {"CreateBrush(1, 10, 10)\nDisplayBrushPart(1, -1, 0, 0, 0, 5, 5)", kErrNegativeCoords},
        {"CreateBrush(1, 10, 10)\nDisplayBrushPart(1, 10, 0, 0, 0, 5, 5)", kErrCoordsRange},
        {"CreateBrush(1, 10, 10)\nCropBrush(1, -2, 0, 5, 5)", kErrNegativeCoords},
        {"CreateBrush(1, 10, 10)\nCropBrush(1, 0, 10, 5, 5)", kErrCoordsRange},
        {"CreateBrush(1, 10, 10)\nCropBrush(1, 0, 0, 5, 0)", kErrSizeNotPositive},
        {"LoadBrush(1, \"no such file.png\")", kErrCannotReadFile},
        {"ConvertToBrush(#ANIM, 1, 5)", kErrAnimNotFound},
        {"ConvertToBrush(#LAYER, 1, 5)", kErrLayersRequired},
        // A layer may be named; with layers off that is the same error.
        {"ConvertToBrush(#LAYER, \"back\", 5)", kErrLayersRequired},
        {"GetBrushLink(5, #LAYER, \"back\")", kErrLayersRequired},
        {"GetBrushLink(5, #BRUSH, \"back\")", kErrNumberExpected},
        {"ConvertToBrush(99, 1, 5)", kErrWrongUsage},
        {"CreateBrush(1, 4, 4)\nGetBrushLink(1, #BRUSH, 1)", kErrWrongUsage},
        {"SaveBrush(3, \"x.bmp\")", kErrBrushNotFound},
        // Pictures beyond what a decoder would accept are refused before
        // anything is allocated.
        {"CreateBrush(1, 100000, 100000)", kErrOutOfMemory},
        {"CreateBrush(1, 10, 10)\nScaleBrush(1, 60000, 60000)", kErrOutOfMemory},
        {"CreateBrush(1, 10, 10)\nScaleBrush(1, 2000000, #KEEPASPRAT)", kErrOutOfMemory},
        {"CreateBrush(1, 10, 10)\nRotateBrush(1, 45, 5000)", kErrOutOfMemory},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.script), c.code) << c.script;
        // The cases reuse the same numbers and many count on a brush being absent, so nothing may
        // be carried over to the next one.
        FreeAllBrushes();
    }
}

// Every "not found" report of the brush and picture commands names the
// number the script asked for.
TEST_F(BrushCommands, MissingObjectsAreNamedInTheMessage) {
    // The scripts use different numbers so that a message can only match if it carries the right
    // argument. With two brushes involved it is the missing one that counts: MixBrush(1, 13, 10)
    // finds brush 1 and must name 13, and GetBrushLink(6, #BRUSH, 14) must name the source 14, not
    // the destination 6.
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"CopyBrush(7, 2)", "Could not find brush 7!"},
        {"FreeBrush(9)", "Could not find brush 9!"},
        {"DisplayBrush(11, 0, 0)", "Could not find brush 11!"},
        {"SaveBrush(3, \"x.bmp\")", "Could not find brush 3!"},
        {"SelectBrush(12)", "Could not find brush 12!"},
        {"CreateBrush(1, 2, 2)\nMixBrush(1, 13, 10)", "Could not find brush 13!"},
        {"GetBrushLink(6, #BRUSH, 14)", "Could not find brush 14!"},
        {"BrushToBGPic(15, 2)", "Could not find brush 15!"},
        {"CreateTexturedBGPic(2, 16, 10, 10)", "Could not find brush 16!"},
        {"FreeBGPic(3)", "Could not find BGPic 3!"},
        {"DisplayBGPic(4)", "Could not find BGPic 4!"},
        {"DisplayBGPicPart(5, 0, 0, 10, 10)", "Could not find BGPic 5!"},
        {"BGPicToBrush(6, 2)", "Could not find BGPic 6!"},
        {"ScaleBGPic(7, 10, 10)", "Could not find BGPic 7!"},
        {"ConvertToBrush(#BGPIC, 8, 5)", "Could not find BGPic 8!"},
    };
    for (const Case& c : cases) {
        // The number for the message travels beside the error code in the shared Errors state.
        // Clearing it first means that a command which forgets to record its number cannot pass
        // with the one left by the case before.
        Errors.argNumber = -1;
        ErrorCode code = Run(c.script);
        char text[256];
        FormatErrorText(code, text, sizeof text);
        EXPECT_STREQ(text, c.message) << c.script;
        FreeAllBrushes();
    }
}

// The scripts use the limits of a signed 32-bit integer, where a plain sum such as 9 + 2147483647
// would wrap. Three outcomes are told apart: a part that is too large is cut down and succeeds, a
// part that starts outside the picture gets a coordinate error, and a new picture that would be
// too large gets kErrOutOfMemory. Drawing far outside the display is no error.
TEST_F(BrushCommands, ExtremeNumbersStayInsideThePictures) {
    const std::string png = Fixture("png-rgb.png");
    struct Case {
        // A std::string and not a const char pointer, because some scripts are put together with
        // the fixture's path at run time.
        std::string script;
        ErrorCode code;
    } cases[] = {
        {"DisplayBrushPart(1, 0, 0, 2147483647, -2147483648, 2147483647, 2147483647)", kOk},
        {"DisplayBrushPart(1, 9, 9, -5, -5, 2147483647, 2147483647)", kOk},
        {"DisplayBrushPart(1, #CENTER, #CENTER, #RIGHTOUT + 4999, #BOTTOMOUT - 4999, 1, 1)", kOk},
        {"DisplayBrush(1, -2147483648, 2147483647)", kOk},
        {"DisplayBrush(1, 2147483647, -2147483648)", kOk},
        {"CropBrush(1, 9, 9, 2147483647, 2147483647)", kOk},
        {"CropBrush(1, 2147483647, 0, 1, 1)", kErrCoordsRange},
        {"CropBrush(1, -2147483648, 0, 1, 1)", kErrNegativeCoords},
        {"LoadBrush(2, \"" + png + "\", {x = 2147483647})", kErrCoordsRange},
        {"LoadBrush(2, \"" + png + "\", {y = -2147483648})", kErrNegativeCoords},
        {"LoadBrush(2, \"" + png + "\", {x = 1, y = 1, width = 2147483647, height = 2147483647})", kOk},
        // A negative part size cannot be cut into the picture.
        {"LoadBrush(2, \"" + png + "\", {width = -5})", kErrSizeNotPositive},
        {"DisplayBGPicPart(1, 159, 119, 2147483647, 2147483647, -2147483648, 2147483647)", kOk},
        {"DisplayBGPicPart(1, #RIGHT, #BOTTOM, 1, 1, #CENTER, #CENTER)", kOk},
        {"CreateTexturedBGPic(2, 1, 2147483647, 1)", kErrOutOfMemory},
        {"CreateTexturedBGPic(2, 1, 25, 2147483647)", kErrOutOfMemory},
        {"CreateGradientBGPic(2, 2, 0, $FFFFFF, 3, 3, -2147483648)", kOk},
        {"CreateGradientBGPic(2, 2, 0, $FFFFFF, 3000, 3000, 45)", kOk},
        {"CreateBGPic(2, 10, 10)\nScaleBGPic(2, 2147483647, #KEEPASPRAT)", kErrOutOfMemory},
        {"CreateBGPic(2, 10, 10)\nScaleBGPic(2, 1, 2147483647)", kErrOutOfMemory},
    };
    for (const Case& c : cases) {
        // CropBrush changes brush 1 when it succeeds, so each case starts from a new 10 x 10
        // brush. CreateBrush replaces the old one, which makes freeing unnecessary here.
        ASSERT_EQ(Run("CreateBrush(1, 10, 10, $FFFFFF)"), kOk);
        EXPECT_EQ(Run(c.script), c.code) << c.script;
    }
    // The last case only touches background picture 2, so the brush made just before it must still
    // have its full width.
    EXPECT_EQ(FindBrush(1)->width, 10);
}

// The size is checked before the old brush is given up: a refused call leaves the 8 x 4 brush in
// place, while a valid one replaces it completely.
TEST_F(BrushCommands, FailedCreateKeepsTheOldBrushAndCreateReplacesIt) {
    ASSERT_EQ(Run("CreateBrush(1, 8, 4, $FF0000)"), kOk);
    EXPECT_EQ(Run("CreateBrush(1, 0, 10)"), kErrSizeNotPositive);
    ASSERT_NE(FindBrush(1), nullptr);
    EXPECT_EQ(FindBrush(1)->width, 8);
    ASSERT_EQ(Run("CreateBrush(1, 3, 2, $00FF00)"), kOk);
    // Looked up only after the replacement, since a pointer to the earlier brush could not be
    // relied on any more.
    const Brush* b = FindBrush(1);
    EXPECT_EQ(b->width, 3);
    // 3 x 2 gives six pixels, all in the new colour and none left from the red brush.
    EXPECT_EQ(Pixels(b->bitmap), std::vector<uint32_t>(6, 0x00FF00));
    // The value -1 stands for no transparent colour.
    EXPECT_EQ(b->transparentColour, -1);
}

TEST_F(BrushCommands, DisplayBrushResolvesPositionsAgainstTheDisplay) {
    ASSERT_EQ(Run("CreateBrush(1, 20, 10, $FFFFFF)\nDisplayBrush(1, #CENTER, #BOTTOM)"), kOk);
    // 160 x 120 display: x = (160 - 20) / 2, y = 120 - 10.
    EXPECT_EQ(FramePixel(70, 110), 0xFFFFFFu);
    // The last pixel covered is at 70 + 20 - 1 = 89 and 110 + 10 - 1 = 119. Together with the two
    // checks below, which look one pixel to the left and one above, this would catch a position
    // that is off by one.
    EXPECT_EQ(FramePixel(89, 119), 0xFFFFFFu);
    EXPECT_EQ(FramePixel(69, 110), displayColour);
    EXPECT_EQ(FramePixel(70, 109), displayColour);
}

// #RIGHT as a part position means the brush's right edge: 12 - 4 = 8, so columns 8 to 11 are
// taken. Measured against the 160 pixel display it would give 156, far outside the brush.
TEST_F(BrushCommands, DisplayBrushPartTakesThePartResolvedInsideTheBrush) {
    // Left half red, right 4 columns white.
    ASSERT_EQ(Run("CreateBrush(1, 12, 4, $FF0000)\nCreateBrush(2, 4, 4, $FFFFFF)\n"
                  "SelectBrush(1)\nDisplayBrush(2, 8, 0)\nEndSelect()\n"
                  "DisplayBrushPart(1, #RIGHT, 0, 0, 0, 4, 4)"),
              kOk);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(FramePixel(x, 0), 0xFFFFFFu) << x;
    // The part is 4 columns wide, so column 4 of the display must not be touched.
    EXPECT_EQ(FramePixel(4, 0), displayColour);
}

// Ten of the 30 columns lie left of the display, which leaves 30 - 10 = 20 visible ones, 0 to 19.
TEST_F(BrushCommands, DisplayBrushClipsAtTheDisplayEdge) {
    ASSERT_EQ(Run("CreateBrush(1, 30, 5, $FFFF00)\nDisplayBrush(1, -10, 0)"), kOk);
    EXPECT_EQ(FramePixel(0, 0), 0xFFFF00u);
    EXPECT_EQ(FramePixel(19, 4), 0xFFFF00u);
    EXPECT_EQ(FramePixel(20, 0), displayColour);
}

// The same picture is loaded whole, cut and faded, so that the results can be compared with each
// other without knowing the fixture's size. The width of 5000 is limited to what remains to the
// right of x = 10.
TEST_F(BrushCommands, LoadBrushOptionsCutThePictureAndAddAlpha) {
    const std::string file = Fixture("png-rgb.png");
    ASSERT_EQ(Run("LoadBrush(1, \"" + file + "\")\nLoadBrush(2, \"" + file + "\", {x = 10, width = 5000})\n" +
                  "LoadBrush(3, \"" + file + "\", {globalalpha = 128})"),
              kOk);
    const Brush* full = FindBrush(1);
    const Brush* part = FindBrush(2);
    const Brush* faded = FindBrush(3);
    ASSERT_TRUE(full && part && faded);
    EXPECT_EQ(part->width, full->width - 10);
    EXPECT_EQ(part->height, full->height);
    // Column 0 of the part has to be column 10 of the whole picture, which shows that x moves the
    // source and does not just shorten the rows.
    EXPECT_EQ(BitmapRow(*part->bitmap, 1)[0], BitmapRow(*full->bitmap, 1)[10]);
    ASSERT_NE(faded->alpha, nullptr);
    EXPECT_EQ(faded->mask, nullptr);
    // The index has no row offset, so this looks at the first row only.
    for (int32_t i = 0; i < faded->width; ++i) EXPECT_EQ(faded->alpha->data[i], 128);
}

// A brush has either a mask or an alpha channel. Asking for a transparent colour together with
// alpha is refused, whether the alpha comes from the file or from globalalpha.
TEST_F(BrushCommands, LoadBrushRefusesMaskTogetherWithAlpha) {
    const std::string file = Fixture("png-alpha.png");
    EXPECT_EQ(Run("LoadBrush(1, \"" + file + "\", {transparency = $FF00FF, loadalpha = True})"), kErrMaskAndAlpha);
    EXPECT_EQ(Run("LoadBrush(1, \"" + file + "\", {transparency = $FF00FF, globalalpha = 10})"), kErrMaskAndAlpha);
    EXPECT_EQ(Run("LoadBrush(1, \"" + Fixture("png-rgb.png") + "\", {loadalpha = 1})"), kErrNoAlphaChannel);
    // None of the three refused loads may leave a brush behind.
    EXPECT_EQ(FindBrush(1), nullptr);
    // The same file loads once the transparent colour is left out, so the refusals above came from
    // the combination.
    ASSERT_EQ(Run("LoadBrush(1, \"" + file + "\", {loadalpha = True})"), kOk);
    EXPECT_NE(FindBrush(1)->alpha, nullptr);
}

// Brush 1 starts as four magenta columns and gets green drawn over columns 0 and 1. Making magenta
// transparent then gives the mask bits 1, 1, 0, 0, where a set bit means visible.
TEST_F(BrushCommands, TransparencyMakesAMaskAndNoTransparencyRemovesMaskAndAlpha) {
    ASSERT_EQ(Run("CreateBrush(1, 4, 1, $FF00FF)\nCreateBrush(2, 2, 1, $00FF00)\n"
                  "SelectBrush(1)\nDisplayBrush(2, 0, 0)\nEndSelect()\n"
                  "SetBrushTransparency(1, $FF00FF)"),
              kOk);
    const Brush* b = FindBrush(1);
    ASSERT_NE(b->mask, nullptr);
    EXPECT_EQ(b->transparentColour, 0xFF00FF);
    EXPECT_TRUE(MaskBit(*b->mask, 1, 0));
    EXPECT_FALSE(MaskBit(*b->mask, 2, 0));
    // Drawn through its mask, the transparent columns keep the display.
    ASSERT_EQ(Run("DisplayBrush(1, 0, 0)"), kOk);
    EXPECT_EQ(FramePixel(0, 0), 0x00FF00u);
    EXPECT_EQ(FramePixel(3, 0), displayColour);
    ASSERT_EQ(Run("SetBrushTransparency(1, #NOTRANSPARENCY)"), kOk);
    EXPECT_EQ(FindBrush(1)->mask, nullptr);
    EXPECT_EQ(FindBrush(1)->transparentColour, -1);
    // An alpha channel goes with either.
    for (const char* colour : {"#NOTRANSPARENCY", "$00FF00"}) {
        // The brush is loaded anew for each colour because the first call already takes its alpha
        // channel away.
        ASSERT_EQ(Run("LoadBrush(2, \"" + Fixture("png-alpha.png") + "\", {loadalpha = 1})\n" +
                      "SetBrushTransparency(2, " + colour + ")"),
                  kOk)
            << colour;
        EXPECT_EQ(FindBrush(2)->alpha, nullptr) << colour;
    }
}

// The white square covers 6 to 8 in both directions. #RIGHT and #BOTTOM resolve to 10 - 4 = 6, so
// the part covers 6 to 9: the square lands at 0 to 2 and the transparent black at 3. Bitmap and
// mask must be cut at the same place.
TEST_F(BrushCommands, CropKeepsThePartWithItsMask) {
    ASSERT_EQ(Run("CreateBrush(1, 10, 10, $000000)\nCreateBrush(2, 3, 3, $FFFFFF)\n"
                  "SelectBrush(1)\nDisplayBrush(2, 6, 6)\nEndSelect()\n"
                  "SetBrushTransparency(1, 0)\nCropBrush(1, #RIGHT, #BOTTOM, 4, 4)"),
              kOk);
    const Brush* b = FindBrush(1);
    ASSERT_EQ(b->width, 4);
    ASSERT_EQ(b->height, 4);
    // The part starts at (6, 6), the white square's corner.
    EXPECT_TRUE(MaskBit(*b->mask, 0, 0));
    EXPECT_TRUE(MaskBit(*b->mask, 2, 2));
    EXPECT_FALSE(MaskBit(*b->mask, 3, 3));
    EXPECT_EQ(BitmapRow(*b->bitmap, 2)[2], 0xFFFFFFu);
    EXPECT_EQ(BitmapRow(*b->bitmap, 3)[3], 0u);
}

// PNG keeps its pixels without loss, so the picture that comes back can be compared exactly and
// needs no tolerance.
TEST_F(BrushCommands, SaveAndLoadKeepPixelsAndAlpha) {
    TempDir dir;
    const std::string file = dir.path() + "/saved.png";
    ASSERT_EQ(Run("LoadBrush(1, \"" + Fixture("png-alpha.png") + "\", {loadalpha = True})\n" +
                  "SaveBrush(1, \"" + file + "\", 0, #IMGFMT_PNG)\n" +
                  "LoadBrush(2, \"" + file + "\", {loadalpha = True})"),
              kOk);
    const Brush* a = FindBrush(1);
    const Brush* b = FindBrush(2);
    ASSERT_TRUE(a && b && b->alpha);
    ASSERT_EQ(b->width, a->width);
    for (int32_t y = 0; y < a->height; ++y)
        for (int32_t x = 0; x < a->width; ++x) {
            // Rows are addressed through each channel's own bytesPerRow, as the two need not be
            // padded alike.
            const uint8_t alpha = a->alpha->data[y * a->alpha->bytesPerRow + x];
            ASSERT_EQ(b->alpha->data[y * b->alpha->bytesPerRow + x], alpha);
            // Colours are compared only where the pixel is fully opaque, and only in their lower
            // 24 bits; elsewhere the alpha value alone has to match.
            if (alpha == 255) {
                ASSERT_EQ(BitmapRow(*b->bitmap, y)[x] & 0xFFFFFF, BitmapRow(*a->bitmap, y)[x] & 0xFFFFFF);
            }
        }
}

// The source is freed before the copy is examined, so mask and pixels must belong to the copy
// itself. The pixels keep their colour although all of them are transparent.
TEST_F(BrushCommands, CopiesAreIndependentAndKeepTheTransparentColour) {
    ASSERT_EQ(Run("CreateBrush(1, 4, 4, $123456)\nSetBrushTransparency(1, $123456)\nCopyBrush(1, 2)\n"
                  "FreeBrush(1)"),
              kOk);
    const Brush* b = FindBrush(2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->transparentColour, 0x123456);
    ASSERT_NE(b->mask, nullptr);
    EXPECT_EQ(Pixels(b->bitmap), std::vector<uint32_t>(16, 0x123456));
}

// Brush 5 is taken from the background picture and brush 6 from brush 5, so both must show the
// plain display colour at full display size.
TEST_F(BrushCommands, ConvertToBrushCopiesTheDisplayedPicture) {
    ASSERT_EQ(Run("ConvertToBrush(#BGPIC, 1, 5)\nGetBrushLink(6, #BRUSH, 5)"), kOk);
    for (int id : {5, 6}) {
        const Brush* b = FindBrush(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_EQ(b->width, displayWidth);
        EXPECT_EQ(Pixels(b->bitmap), std::vector<uint32_t>(size_t(displayWidth) * displayHeight, displayColour));
    }
    // Brush 5 exists at this point, and picture 4 does not. The destination is given up even
    // though the source is missing, unlike CreateBrush with a bad size, which keeps the old brush.
    EXPECT_EQ(Run("ConvertToBrush(#BGPIC, 4, 5)"), kErrBGPicNotFound);
    EXPECT_EQ(FindBrush(5), nullptr);  // the old brush is gone in any case
}

}  // namespace
}  // namespace kal::test
