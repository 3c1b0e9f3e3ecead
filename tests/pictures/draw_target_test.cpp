// Drawing into brushes, their masks and alpha channels, and double
// buffering.
#include <gtest/gtest.h>

#include "pictures/brush_registry.h"
#include "imaging/draw_target.h"
#include "pictures/draw_target_state.h"
#include "display/display.h"
#include "runtime/attributes.h"
#include "picture_fixture.h"

namespace kal::test {
namespace {

using DrawTargets = PictureTest;

// The text library keeps the cursor and margins (tags 5..8); this store
// stands in for it.
int g_textSettings[4];

// Follows the setter convention of the attribute bus: 1 says the tag was taken, 0 that it belongs
// to someone else.
int StoreText(int tag, intptr_t value) {
    if (tag < kAttrTextCursorX || tag > kAttrTextRightMargin) return 0;
    // The range check above keeps the index within the four entries: tag 5 goes to entry 0, tag 8
    // to entry 3.
    g_textSettings[tag - kAttrTextCursorX] = static_cast<int>(value);
    return 1;
}

// The matching getter. The value goes out through the address as an int, and the result only tells
// whether the tag was answered.
int AnswerText(int tag, void* address) {
    if (tag < kAttrTextCursorX || tag > kAttrTextRightMargin) return 0;
    *static_cast<int*>(address) = g_textSettings[tag - kAttrTextCursorX];
    return 1;
}

// Gives the display a cursor of 7, 9 and margins of 3 and 150. No selection starts with such
// values, so a test can tell whether the display's settings came back or were replaced.
class TextSettings : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        // SetUp runs before every test, but the two functions stay registered for the whole
        // process, so they are added only once.
        static bool registered = false;
        if (!registered) {
            registered = true;
            ASSERT_EQ(RegisterAttributeSetter(StoreText), kOk);
            ASSERT_EQ(RegisterAttributeGetter(AnswerText), kOk);
        }
        SetAttributes(L, {{kAttrTextCursorX, 7}, {kAttrTextCursorY, 9}, {kAttrTextLeftMargin, 3},
                          {kAttrTextRightMargin, 150}});
    }
    std::vector<int> Settings() {
        std::vector<int> v;
        // In tag order: cursor x, cursor y, left margin, right margin. The default of -5 would
        // show a tag that nobody answered.
        for (int tag = kAttrTextCursorX; tag <= kAttrTextRightMargin; ++tag) v.push_back(GetAttributeInt(L, tag, -5));
        return v;
    }
};

TEST_F(DrawTargets, SelectedBrushReceivesTheDrawingAndEndSelectReturnsToTheDisplay) {
    ASSERT_EQ(Run("CreateBrush(1, 10, 10, $000000)\nCreateBrush(2, 4, 4, $FF0000)\n"
                  "SelectBrush(1)\nDisplayBrush(2, #RIGHT, 0)\nEndSelect()\nDisplayBrush(2, 0, 0)"),
              kOk);
    const Brush* b = FindBrush(1);
    // Resolved against the selected brush: x = 10 - 4.
    EXPECT_EQ(BitmapRow(*b->bitmap, 0)[6], 0xFF0000u);
    EXPECT_EQ(BitmapRow(*b->bitmap, 0)[5], 0u);
    EXPECT_EQ(FramePixel(0, 0), 0xFF0000u);
    // The drawing at x = 6 went into brush 1, so the display must not show it there.
    EXPECT_EQ(FramePixel(6, 0), displayColour);
    EXPECT_EQ(RenderState(), kRenderDisplay);
}

// The mask is made by the first drawing, not by SelectMask. The brush is marked with
// kSelectMaskColour all the same, even if nothing was drawn.
TEST_F(DrawTargets, SelectMaskMakesTheMaskOnlyWhenSomethingIsDrawn) {
    ASSERT_EQ(Run("CreateBrush(1, 10, 10)\nSelectMask(1)\nEndSelect()"), kOk);
    EXPECT_EQ(FindBrush(1)->mask, nullptr);
    EXPECT_EQ(FindBrush(1)->transparentColour, kSelectMaskColour);
}

// Drawing into a mask uses only the shape of what is drawn; the mode decides the bit. The 3 x 3
// brush first clears 2 to 4, then sets 3 to 5, so (2, 2) stays cleared and (3, 3) is visible
// again.
TEST_F(DrawTargets, MaskModeDecidesWhetherDrawingSetsOrClearsBits) {
    ASSERT_EQ(Run("CreateBrush(1, 10, 10)\nCreateBrush(2, 3, 3)\nSetMaskMode(#MASKINVISIBLE)\n"
                  "SelectMask(1)\nDisplayBrush(2, 2, 2)\nEndSelect()"),
              kOk);
    const Mask* m = FindBrush(1)->mask;
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(MaskBit(*m, 0, 0));  // a new mask starts all visible
    EXPECT_FALSE(MaskBit(*m, 2, 2));
    EXPECT_FALSE(MaskBit(*m, 4, 4));
    EXPECT_TRUE(MaskBit(*m, 5, 5));
    // The second selection draws into the mask that exists already, so m stays valid and the
    // earlier bits remain.
    ASSERT_EQ(Run("SetMaskMode(#MASKVISIBLE)\nSelectMask(1)\nDisplayBrush(2, 3, 3)\nEndSelect()"), kOk);
    EXPECT_FALSE(MaskBit(*m, 2, 2));
    EXPECT_TRUE(MaskBit(*m, 3, 3));
}

// 50% of 255 is 127.5, stored as 127. The second drawing covers (4, 4) to (5, 5) and copies the
// picture's own opacity, which is full here.
TEST_F(DrawTargets, AlphaIntensityIsWrittenIntoTheSelectedAlphaChannel) {
    ASSERT_EQ(Run("CreateBrush(1, 6, 6)\nCreateBrush(2, 2, 2)\nSetAlphaIntensity(\"50%\")\n"
                  "SelectAlphaChannel(1)\nDisplayBrush(2, 0, 0)\nSetAlphaIntensity(#VANILLACOPY)\n"
                  "DisplayBrush(2, 4, 4)\nEndSelect()"),
              kOk);
    const AlphaChannel* a = FindBrush(1)->alpha;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->data[0], 127);
    EXPECT_EQ(a->data[3], 255);                     // untouched: the new channel is opaque
    EXPECT_EQ(a->data[5 * a->bytesPerRow + 5], 255);  // an opaque picture with VANILLACOPY changes nothing
    EXPECT_EQ(FindBrush(1)->mask, nullptr);
}

// The range is 0 to 255, with -1 as the one value below it: it means kVanillaCopy. Percentages end
// at 100.
TEST_F(DrawTargets, SetAlphaIntensityRange) {
    EXPECT_EQ(Run("SetAlphaIntensity(-1)"), kOk);
    EXPECT_EQ(CurrentRenderTarget().alphaIntensity, kVanillaCopy);
    EXPECT_EQ(Run("SetAlphaIntensity(256)"), kErrWrongUsage);
    EXPECT_EQ(Run("SetAlphaIntensity(-2)"), kErrWrongUsage);
    EXPECT_EQ(Run("SetAlphaIntensity(\"101%\")"), kErrPercentFormat);
}

TEST_F(DrawTargets, SelectionErrors) {
    struct Case {
        const char* script;
        ErrorCode code;
    } cases[] = {
        {"SelectBrush(3)", kErrBrushNotFound},
        {"SelectBGPic(1)", kErrLayersRequired},  // layers are off
        {"BeginDoubleBuffer()\nBeginDoubleBuffer()", kErrEndDoubleBufferFirst},
        {"BeginDoubleBuffer()\nEndSelect()", kErrWrongUsage},
        {"Flip()", kErrNotDoubleBuffering},
        {"EndDoubleBuffer()", kErrNotDoubleBuffering},
        {"CreateBrush(1, 2, 2)\nSelectBrush(1)\nBeginDoubleBuffer()", kErrSelectBrushActive},
        {"CreateBrush(1, 2, 2)\nSelectMask(1)\nBeginDoubleBuffer()", kErrSelectMaskActive},
        {"CreateBrush(1, 2, 2)\nSelectAlphaChannel(1)\nBeginDoubleBuffer()", kErrSelectAlphaChannelActive},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.script), c.code) << c.script;
        // Many cases stop with a selection or double buffering still open. The targets are reset
        // before the brushes are freed, so that no target refers to a brush that is gone.
        ResetPictureTargets();
        FreeAllBrushes();
    }
}

// Drawing goes to a back buffer and reaches the window only with Flip. After EndDoubleBuffer it
// goes straight to the display again, so the brush at x = 40 shows without a flip.
TEST_F(DrawTargets, DoubleBufferShowsOnlyFlippedFrames) {
    ASSERT_EQ(Run("CreateBrush(1, 8, 8, $00FF00)\nBeginDoubleBuffer()\nDisplayBrush(1, 0, 0)"), kOk);
    EXPECT_EQ(FramePixel(0, 0), displayColour);  // nothing shown yet
    ASSERT_EQ(Run("Flip()"), kOk);
    EXPECT_EQ(FramePixel(0, 0), 0x00FF00u);
    EXPECT_EQ(FramePixel(8, 0), 0u);  // the back buffer starts black
    // A selection interrupts double buffering; EndSelect resumes it.
    ASSERT_EQ(Run("CreateBrush(2, 4, 4)\nSelectBrush(2)\nDisplayBrush(1, 0, 0)\nEndSelect()\n"
                  "DisplayBrush(1, 20, 0)\nFlip()"),
              kOk);
    EXPECT_EQ(FramePixel(20, 0), 0x00FF00u);
    EXPECT_EQ(BitmapRow(*FindBrush(2)->bitmap, 0)[0], 0x00FF00u);
    ASSERT_EQ(Run("EndDoubleBuffer()\nDisplayBrush(1, 40, 0)"), kOk);
    EXPECT_EQ(FramePixel(40, 0), 0x00FF00u);
    EXPECT_EQ(FramePixel(20, 0), 0x00FF00u);  // the last flipped frame stays
    EXPECT_EQ(FramePixel(60, 0), 0u);
}

// The selection suspends double buffering, so both states are open when DisplayBGPic runs. It must
// clear both flags; otherwise the next DisplayBrush would not land on the new picture, and
// EndDoubleBuffer would still be accepted.
TEST_F(DrawTargets, DisplayBGPicEndsDoubleBufferingAndSelections) {
    ASSERT_EQ(Run("CreateBrush(1, 4, 4, $FFFFFF)\nCreateBGPic(2, 160, 120, $0000FF)\nBeginDoubleBuffer()\n"
                  "SelectBrush(1)\nDisplayBGPic(2)\nDisplayBrush(1, 0, 0)"),
              kOk);
    EXPECT_EQ(RenderState(), kRenderDisplay);
    EXPECT_FALSE(Targets().doubleBufferActive);
    EXPECT_FALSE(Targets().doubleBufferSuspended);
    EXPECT_EQ(FramePixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(FramePixel(4, 0), 0x0000FFu);
    EXPECT_EQ(Run("EndDoubleBuffer()"), kErrNotDoubleBuffering);
}

// Checks both directions: what the commands set can be read by tag, and what is written by tag
// changes the current target. #MASKINVISIBLE reads as 1.
TEST_F(DrawTargets, MaskModeAndAlphaIntensityAreOnTheAttributeBus) {
    ASSERT_EQ(Run("SetMaskMode(#MASKINVISIBLE)\nSetAlphaIntensity(200)"), kOk);
    EXPECT_EQ(GetAttributeInt(L, kAttrMaskMode, -5), 1);
    EXPECT_EQ(GetAttributeInt(L, kAttrAlphaIntensity, -5), 200);
    SetAttributes(L, {{kAttrMaskMode, 0}, {kAttrAlphaIntensity, 17}});
    EXPECT_EQ(CurrentRenderTarget().maskMode, 0);
    EXPECT_EQ(CurrentRenderTarget().alphaIntensity, 17);
}

// The back buffer becomes the background even though it was never flipped. It is still black,
// while the window keeps its old contents.
TEST_F(DrawTargets, EndingDoubleBufferingAtOnceLeavesABlackBackground) {
    ASSERT_EQ(Run("BeginDoubleBuffer()\nEndDoubleBuffer()"), kOk);
    EXPECT_EQ(Pixels(DisplayBackground()), std::vector<uint32_t>(size_t(displayWidth) * displayHeight, 0));
    EXPECT_EQ(FramePixel(5, 5), displayColour);  // the window is not redrawn
    EXPECT_EQ(RenderState(), kRenderDisplay);
}

// A selection starts with the cursor at 0, 0 and the right margin on the last column: 200 - 1 =
// 199, then 50 - 1 = 49. If the second selection kept the settings it found, EndSelect would bring
// back the first brush's 199 in place of the display's 150.
TEST_F(TextSettings, ASelectedBrushHasItsOwnCursorAndMarginsUntilEndSelect) {
    ASSERT_EQ(Run("CreateBrush(1, 200, 10)\nCreateBrush(2, 50, 10)"), kOk);
    for (const char* select : {"SelectBrush", "SelectMask", "SelectAlphaChannel"}) {
        ASSERT_EQ(Run(std::string(select) + "(1)"), kOk) << select;
        EXPECT_EQ(Settings(), (std::vector<int>{0, 0, 0, 199})) << select;
        // Selecting another brush ends the first selection: the display's
        // settings stay the ones kept.
        ASSERT_EQ(Run(std::string(select) + "(2)"), kOk) << select;
        EXPECT_EQ(Settings(), (std::vector<int>{0, 0, 0, 49})) << select;
        ASSERT_EQ(Run("EndSelect()"), kOk);
        EXPECT_EQ(Settings(), (std::vector<int>{7, 9, 3, 150})) << select;
    }
}

// The resize happens while the brush's settings are in force, so it must change the kept copy and
// leave the current ones alone. EndSelect then gives the margin of the new width, 300 - 1 = 299,
// and a cursor at 0, 0 instead of the old 7, 9.
TEST_F(TextSettings, DisplayChangesDuringASelectionReachTheDisplaysKeptSettings) {
    ASSERT_EQ(Run("CreateBrush(1, 200, 10)\nSelectBrush(1)"), kOk);
    ASSERT_EQ(OnScriptThread([](ScriptState* s) { return ResizeDisplay(s, 300, 100, false, 0); }), kOk);
    EXPECT_EQ(Settings(), (std::vector<int>{0, 0, 0, 199}));  // still the brush's
    ASSERT_EQ(Run("EndSelect()"), kOk);
    EXPECT_EQ(Settings(), (std::vector<int>{0, 0, 0, 299}));
    // Showing a picture ends the selection, then gives the display's own.
    ASSERT_EQ(Run("CreateBGPic(2, 250, 80)\nSelectBrush(1)\nDisplayBGPic(2)"), kOk);
    EXPECT_EQ(Settings(), (std::vector<int>{0, 0, 0, 249}));
}

}  // namespace
}  // namespace kal::test
