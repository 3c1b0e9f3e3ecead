// Background pictures: creating, loading, showing, scaling and freeing,
// with what the window shows.
#include <gtest/gtest.h>

#include "pictures/bgpic.h"
#include "pictures/brush_registry.h"
#include "imaging/picture_file.h"
#include "display/display.h"
#include "platform/platform_state.h"
#include "picture_fixture.h"
#include "runtime/error_state.h"
#include "runtime/memory.h"

namespace kal::test {
namespace {

using BGPics = PictureTest;

// Decodes the file without any display, which gives the tests an independent reference. On failure
// the result is empty and w and h are left untouched, so callers must check for an empty result
// before using the sizes. The top byte of each pixel is dropped, leaving plain RGB.
std::vector<uint32_t> Decoded(const std::string& file, int* w, int* h) {
    LoadPictureRequest r;
    r.fileName = file.c_str();
    std::vector<uint32_t> out;
    if (LoadPicture(&r) != kOk) return out;
    *w = r.width;
    *h = r.height;
    for (int i = 0; i < r.width * r.height; ++i) out.push_back(r.pixels[i] & 0xFFFFFF);
    return out;
}

TEST_F(BGPics, CreateErrors) {
    // Each script must fail with exactly the code beside it. In the two-line script the first
    // command has to succeed, or the error would not come from ScaleBGPic. Picture 1 is the one on
    // display, which is why scaling it gives kErrActiveBGPic. A size of 100000 by 100000 is
    // 10,000,000,000 pixels, more than 32 bits can count.
    struct Case {
        std::string script;
        ErrorCode code;
    } cases[] = {
        {"CreateBGPic(44975, 10, 10)", kErrWrongUsage},
        {"CreateBGPic(2, 0, 10)", kErrWrongUsage},
        {"CreateBGPic(2, 100000, 100000)", kErrOutOfMemory},
        {"CreateGradientBGPic(2, 0, 0, 1, 100000, 100000)", kErrOutOfMemory},
        {"CreateGradientBGPic(2, 0, 0, $FFFFFF, 10, 0)", kErrSizeNotPositive},
        {"CreateTexturedBGPic(2, 5, 10, 10)", kErrBrushNotFound},
        {"FreeBGPic(3)", kErrBGPicNotFound},
        {"DisplayBGPic(3)", kErrBGPicNotFound},
        {"ScaleBGPic(1, 10, 10)", kErrActiveBGPic},
        {"CreateBGPic(2, 10, 10)\nScaleBGPic(2, #KEEPASPRAT, #KEEPASPRAT)", kErrWrongUsage},
        {"DisplayBGPicPart(1, 0, 0, 0, 10)", kErrSizeNotPositive},
        {"DisplayBGPicPart(1, -1, 0, 10, 10)", kErrNegativeCoords},
        {"DisplayBGPicPart(1, 160, 0, 10, 10)", kErrCoordsRange},
        {"BrushToBGPic(4, 2)", kErrBrushNotFound},
        {"BGPicToBrush(4, 2)", kErrBGPicNotFound},
        {"LoadBGPic(2, \"" + Fixture("other.gif") + "\")", kErrCannotLoadPicture},
        {"LoadBGPic(2, \"" + Fixture("png-rgb.png") + "\", -1, {1, \"x\"})", kErrNumberFieldExpected},
        {"LoadBGPic(2, \"" + Fixture("png-rgb.png") + "\", -1, 5)", kErrTableExpected},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.script), c.code) << c.script;
}

// Without a frame the window is exactly the picture shown.
class BorderlessBGPics : public PictureTest {
protected:
    // GoogleTest runs the constructor before SetUp, so the flag is already set when the fixture is
    // set up.
    BorderlessBGPics() { borderless = true; }
};

TEST_F(BGPics, ADisplayThatCannotTakeThePictureSizeRefusesIt) {
    // No window is larger than 16384 pixels either way.
    for (const char* size : {"20000, 10", "200, 16385"}) {
        // Creating the picture works; it is the display that refuses it. 16385 is one pixel over
        // the limit, and each case breaks it in one direction only.
        EXPECT_EQ(Run(std::string("CreateBGPic(2, ") + size + ")\nDisplayBGPic(2)"), kErrDisplaySize) << size;
        std::string text = size;
        // The error text names the size as width x height, so the two characters of the separator
        // become one: "20000, 10" turns into "20000x10".
        text.replace(text.find(", "), 2, "x");
        EXPECT_EQ(std::string(Errors.argText), text);
        // A refused picture must leave both the window's size and the displayed picture as they
        // were.
        EXPECT_EQ(Frame().width, displayWidth) << size;
        EXPECT_EQ(Display.displayedBGPic, 1) << size;
    }
}

TEST_F(BGPics, SmallPicturesShowInAFramedWindow) {
    for (const char* size : {"1, 1", "50, 50", "119, 10"}) {
        EXPECT_EQ(Run(std::string("CreateBGPic(2, ") + size + ")\nDisplayBGPic(2)"), kOk) << size;
        EXPECT_EQ(Display.displayedBGPic, 2) << size;
        // Picture 1 has to be shown first: freeing picture 2 while it is on display would keep it
        // alive under the reserved id. The next round then creates picture 2 afresh.
        EXPECT_EQ(Run("DisplayBGPic(1)\nFreeBGPic(2)"), kOk);
    }
}

TEST_F(BGPics, ATransparentPictureCannotBeShownOnAMinimisedDisplay) {
    // Picture 2 takes its transparency from the brush, while picture 3 has the same size but is
    // opaque, so transparency alone decides the different results below.
    ASSERT_EQ(Run("CreateBrush(1, 160, 120, $FF00FF)\nSetBrushTransparency(1, $FF00FF)\nBrushToBGPic(1, 2)\n"
                  "CreateBGPic(3, 160, 120)"),
              kOk);
    Geometry.minimised = 1;
    EXPECT_EQ(Run("DisplayBGPic(2)"), kErrDisplayMinimized);
    EXPECT_EQ(Run("DisplayBGPic(3)"), kOk);
    // The flag is global state and must be put back. The checks above are EXPECT and not ASSERT,
    // so this line is reached even when one of them fails.
    Geometry.minimised = 0;
}

TEST_F(BorderlessBGPics, EachPictureFormatIsShownAsDecoded) {
    for (const char* name : {"ilbm-256col.iff", "bmp-24bit.bmp", "png-rgb.png", "jpeg-color.jpg"}) {
        int w = 0, h = 0;
        const std::vector<uint32_t> expected = Decoded(Fixture(name), &w, &h);
        // Without this check a file that failed to decode would leave the pixel loop below with
        // nothing to compare.
        ASSERT_FALSE(expected.empty()) << name;
        ASSERT_EQ(Run("LoadBGPic(2, \"" + Fixture(name) + "\", -1, {0, 1, 2})\nDisplayBGPic(2)"), kOk) << name;
        HeadlessBackend::Snapshot s = Frame();
        // The sizes must match before the pixels are compared, because index i means the same
        // position in both buffers only when the widths are equal.
        ASSERT_EQ(s.width, w) << name;
        ASSERT_EQ(s.height, h) << name;
        for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(s.surface[i] & 0xFFFFFF, expected[i]) << name << " " << i;
        ASSERT_EQ(Run("DisplayBGPic(1)\nFreeBGPic(2)"), kOk);
    }
}

TEST_F(BGPics, DisplayingAPictureResizesAndCentresTheWindow) {
    ASSERT_EQ(Run("CreateBGPic(2, 300, 200, $FF0000)\nDisplayBGPic(2)"), kOk);
    HeadlessBackend::Snapshot s = Frame();
    EXPECT_EQ(s.width, 300);
    EXPECT_EQ(s.height, 200);
    const Borders f = HeadlessBackend::kFrame;
    // The window with its frame is centred, and the client area begins after the left border. With
    // equal left and right borders this comes to (1024 - 300) / 2 = 362.
    EXPECT_EQ(s.clientX, (1024 - 300 - f.left - f.right) / 2 + f.left);
    EXPECT_EQ(Display.displayedBGPic, 2);
    // The bottom right pixel shows that the picture reaches the far corner of the resized window.
    EXPECT_EQ(FramePixel(299, 199), 0xFF0000u);
}

TEST_F(BGPics, FreeingTheDisplayedPictureKeepsItUntilAnotherIsShown) {
    ASSERT_EQ(Run("CreateBGPic(2, 200, 100, $00FF00)\nDisplayBGPic(2)\nFreeBGPic(2)"), kOk);
    EXPECT_EQ(FindBGPic(2), nullptr);
    // The shown picture moved to the reserved id, which frees number 2 for a new picture while the
    // window keeps its content.
    ASSERT_NE(FindBGPic(kReservedBGPicId), nullptr);
    EXPECT_EQ(FramePixel(10, 10), 0x00FF00u);
    EXPECT_EQ(Run("FreeBGPic(44975)"), kErrWrongUsage);
    // A new picture 2 does not disturb the shown one.
    ASSERT_EQ(Run("CreateBGPic(2, 200, 100, $0000FF)\nDisplayBGPic(1)"), kOk);
    // Showing another picture ends the need for the kept one, so the reserved id is empty again.
    EXPECT_EQ(FindBGPic(kReservedBGPicId), nullptr);
    EXPECT_EQ(FramePixel(10, 10), displayColour);
    ASSERT_EQ(Run("DisplayBGPic(2)"), kOk);
    EXPECT_EQ(FramePixel(10, 10), 0x0000FFu);
}

TEST_F(BGPics, ATransparentColourShapesTheWindowAndKeepsTheOldBackground) {
    // Brush 1 is magenta with a white 10 by 10 square in its top left corner. With magenta
    // transparent, only that square remains visible.
    ASSERT_EQ(Run("CreateBrush(1, 160, 120, $FF00FF)\nCreateBrush(2, 10, 10, $FFFFFF)\nSelectBrush(1)\n"
                  "DisplayBrush(2, 0, 0)\nEndSelect()\nSetBrushTransparency(1, $FF00FF)\nBrushToBGPic(1, 2)\n"
                  "DisplayBGPic(2)"),
              kOk);
    HeadlessBackend::Snapshot s = Frame();
    ASSERT_EQ(s.shape.size(), size_t(160) * 120);
    EXPECT_EQ(s.shape[0], 1);
    // The shape holds one entry per pixel, row by row, so (50, 50) in a window 160 wide is entry
    // 8050; 1 is visible and 0 is cut out.
    EXPECT_EQ(s.shape[50 * 160 + 50], 0);
    EXPECT_EQ(FramePixel(50, 50), displayColour);
    EXPECT_EQ(FramePixel(5, 5), 0xFFFFFFu);
    EXPECT_EQ(Run("BeginDoubleBuffer()"), kErrDoubleBufferTransparent);
    // A display resize shapes the window from the scaled mask.
    ASSERT_EQ(OnScriptThread([](ScriptState* st) { return ResizeDisplay(st, 320, 240, false, 0); }), kOk);
    s = Frame();
    ASSERT_EQ(s.shape.size(), size_t(320) * 240);
    EXPECT_EQ(s.shape[0], 1);
    EXPECT_EQ(s.shape[100 * 320 + 100], 0);
    ASSERT_EQ(Run("DisplayBGPic(1)"), kOk);
    // An opaque picture removes the shape altogether; an empty one means a plain rectangular
    // window.
    EXPECT_TRUE(Frame().shape.empty());
}

TEST_F(BGPics, PartOfThePictureOntoItselfChangesNothing) {
    ASSERT_EQ(Run("CreateGradientBGPic(2, 1, $000000, $FFFFFF)\nDisplayBGPic(2)"), kOk);
    const std::vector<uint32_t> before = Frame().surface;
    // With no target given, the part lands where it was taken from, so the surface must stay
    // identical.
    ASSERT_EQ(Run("DisplayBGPicPart(-1, #CENTER, #CENTER, 100, 100)"), kOk);
    EXPECT_EQ(Frame().surface, before);
    // With a target of (150, 0) the part's first pixel, the picture's (0, 0), must appear there.
    ASSERT_EQ(Run("DisplayBGPicPart(-1, 0, 0, 10, 10, 150, 0)"), kOk);
    EXPECT_EQ(FramePixel(150, 0), before[0] & 0xFFFFFF);
}

TEST_F(BGPics, ScalingAlwaysStartsFromTheUnscaledPicture) {
    ASSERT_EQ(Run("CreateGradientBGPic(2, 0, $000000, $FFFFFF, 40, 20)\nScaleBGPic(2, \"50%\", \"50%\")"), kOk);
    BGPic* p = FindBGPic(2);
    EXPECT_EQ(p->width, 20);
    EXPECT_EQ(p->height, 10);
    const std::vector<uint32_t> original = Pixels(p->unscaledBitmap);
    // The percentage applies to the current size, 20 by 10, and gives 40 by 20 again. The pixels
    // come from the unscaled bitmap, so they equal the original exactly; enlarging the half-size
    // bitmap could not bring back the lost rows.
    ASSERT_EQ(Run("ScaleBGPic(2, \"200%\", \"200%\")"), kOk);
    p = FindBGPic(2);
    EXPECT_EQ(p->width, 40);
    EXPECT_EQ(Pixels(p->bitmap), original);
}

TEST_F(BGPics, DisplayResizeScalesTheShownPicture) {
    ASSERT_EQ(Run("CreateBGPic(2, 160, 120, $000000)\nCreateBrush(1, 80, 120, $FFFFFF)\n"
                  "DisplayBGPic(2)\nDisplayBrush(1, 0, 0)"),
              kOk);
    // The brush drew on the display, not on the picture; the picture scales.
    ASSERT_EQ(OnScriptThread([](ScriptState* s) { return ResizeDisplay(s, 320, 60, false, 0); }), kOk);
    const BGPic* p = FindBGPic(2);
    EXPECT_EQ(p->width, 320);
    EXPECT_EQ(p->unscaledWidth, 160);
    // The white brush covered the left half of the display. Had the resize stretched the display's
    // content, this pixel would be white; black shows that it was redrawn from the picture.
    EXPECT_EQ(FramePixel(10, 10), 0u);
}

TEST_F(BGPics, TexturedPictureTilesTheBrush) {
    ASSERT_EQ(Run("CreateBrush(1, 30, 30, $00FF00)\nCreateBrush(2, 1, 1, $FF0000)\nSelectBrush(1)\n"
                  "DisplayBrush(2, 0, 0)\nEndSelect()\nCreateTexturedBGPic(3, 1, 100, 100)"),
              kOk);
    const BGPic* p = FindBGPic(3);
    ASSERT_NE(p, nullptr);
    // The red pixel marks the origin of each 30 by 30 tile, so (90, 90) starts the fourth tile
    // both ways. The tile is cut off after 10 pixels, and x 31, y 30 is one pixel right of an
    // origin, hence green.
    EXPECT_EQ(BitmapRow(*p->bitmap, 90)[90], 0xFF0000u);
    EXPECT_EQ(BitmapRow(*p->bitmap, 99)[99], 0x00FF00u);
    EXPECT_EQ(BitmapRow(*p->bitmap, 30)[31], 0x00FF00u);
}

TEST_F(BGPics, PicturesAndBrushesConvertBothWays) {
    ASSERT_EQ(Run("CreateGradientBGPic(2, 0, $000000, $FF0000, 10, 10)\nBGPicToBrush(2, 4)\nBrushToBGPic(4, 5)"),
              kOk);
    EXPECT_EQ(Pixels(FindBrush(4)->bitmap), Pixels(FindBGPic(2)->bitmap));
    EXPECT_EQ(Pixels(FindBGPic(5)->bitmap), Pixels(FindBGPic(2)->bitmap));
    // Neither conversion may add transparency: -1 means that the picture has no transparent
    // colour.
    EXPECT_EQ(FindBGPic(5)->transparentColour, -1);
}

}  // namespace
}  // namespace kal::test
