// The anim library on the headless player: anims loaded into memory and
// from disk, played in place frame by frame, scaled, cut from brushes,
// copied, made into brushes, shown as layers, and the errors of files and
// arguments that lie.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/script_thread.h"
#include "layers_fixture.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_state.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "scene/anim.h"
#include "scene/anim_files.h"
#include "scene/layer_stack.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

// Index 1 is red, 2 green and 3 blue, so the three frames of ColourFrames(3) show red, green and
// blue in that order, each with a black left column.
const std::vector<uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// Called at each abort check while it is set; an empty function means no observation. It is a
// global because the check is a plain function that cannot capture a test's variables.
std::function<void()> g_beforeFrame;
// Wraps LineHook: the observer runs first, then LineHook decides as usual whether the script goes
// on. Returning anything else here would cut off the quit handling that the endless play test
// needs.
int CheckBeforeFrame(ScriptState* L) {
    if (g_beforeFrame) g_beforeFrame();
    return LineHook(L);
}

// 16 x 8 frames: frame k is colour k + 1 (mod 3) with index 0 (black) in
// its left column.
std::vector<std::vector<uint8_t>> ColourFrames(int count) {
    // Each frame is one byte per pixel, row after row. The colour index is k % 3 + 1, so frame 3
    // would be red again. The black column makes shifts, clipping and transparency visible,
    // because it differs from the rest of the frame.
    std::vector<std::vector<uint8_t>> frames;
    for (int k = 0; k < count; ++k) {
        std::vector<uint8_t> f(16 * 8, static_cast<uint8_t>(k % 3 + 1));
        for (int y = 0; y < 8; ++y) f[static_cast<size_t>(y) * 16] = 0;
        frames.push_back(f);
    }
    return frames;
}

// Fixture for the anim commands: starts with layers off, puts the observing abort check in place
// and writes a three-frame anim to disk. Tests paste its quoted path into scripts and then look at
// pixels, brushes, layers and error codes.
class Anims : public LayersTest {
protected:
    void SetUp() override {
        SetLayersOn(false);
        LayersTest::SetUp();
        SetAbortCheck(CheckBeforeFrame);
        g_beforeFrame = nullptr;
        // The quotes are part of the value, so that it can be pasted into a script as a string
        // literal. Two planes are enough for the four palette entries.
        file = "\"" + dir.Write("three.anim", MakeAnim(ColourFrames(3), 16, 8, 2, kPalette)) + "\"";
    }
    void TearDown() override {
        // The global outlives the fixture, so a hook left behind would point into a test object
        // that is gone.
        g_beforeFrame = nullptr;
        LayersTest::TearDown();
    }
    // What the display background (the picture as shown, layers off) holds
    // at (x, y) before each frame is drawn, and after the run. The window
    // receives the same pixels from the main thread a moment later.
    std::vector<uint32_t> Shown(const std::string& script, int x, int y) {
        std::vector<uint32_t> seen;
        g_beforeFrame = [&] { seen.push_back(BackgroundPixel(x, y)); };
        EXPECT_EQ(Run(script), kOk) << script;
        // The hook holds references to seen, x and y, so it must be cleared before this function
        // returns. The last value is then read by hand, since no further frame comes to trigger a
        // check.
        g_beforeFrame = nullptr;
        seen.push_back(BackgroundPixel(x, y));
        EXPECT_EQ(FramePixel(x, y), seen.back());
        return seen;
    }
    // The mask drops the top byte of the stored pixel, so that the result compares with plain
    // 0xRRGGBB values.
    uint32_t BackgroundPixel(int x, int y) { return BitmapRow(*DisplayBackground(), y)[x] & 0xFFFFFF; }
    TempDir dir;
    std::string file;
};

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

TEST_F(Anims, PlayedTwiceShowsEveryFrameTwiceAndLeavesTheLast) {
    for (const char* options : {"", ", {fromdisk = True}"}) {
        // The anim lies at (20, 30), so (25, 33) is its column 5, clear of the black column. The
        // last argument is the number of rounds.
        const std::vector<uint32_t> seen =
            Shown("LoadAnim(1, " + file + options + ")\nPlayAnim(1, 20, 30, 0, 2)", 25, 33);
        // Before frame 1: the picture; then the frames in order, twice.
        const uint32_t before = std::string(options).empty() ? displayColour : kBlue;  // the first run's last frame
        // Six frames give seven values: one read before each frame is drawn and one after the run.
        // The first value is therefore what lay there earlier, and frame k shows up at position k
        // + 1.
        EXPECT_EQ(seen, (std::vector<uint32_t>{before, kRed, kGreen, kBlue, kRed, kGreen, kBlue})) << options;
        EXPECT_EQ(BackgroundPixel(25, 33), kBlue) << options;  // layers off: drawn into the background
        EXPECT_EQ(LayerCount(DisplayedBGPic()), 0);
    }
}

TEST_F(Anims, TheDelayWaitsBetweenFrames) {
    Ok("LoadAnim(1, " + file + ")");
    const int64_t start = ClockMicros();
    // A delay of 10 means 200 ms, so one unit is 20 ms. The wait after the last frame counts too:
    // the run must take at least 3 * 199000 = 597000 microseconds.
    Ok("PlayAnim(1, 0, 0, 10)");  // 3 frames, 200 ms after each
    // Waits count whole milliseconds of the clock, so each may end up to
    // one millisecond short of 200 ms in microseconds.
    EXPECT_GE(ClockMicros() - start, 3 * (200000 - 1000));
}

TEST_F(Anims, PartlyOutsideThePictureShowsTheVisiblePart) {
    Ok("LoadAnim(1, " + file + ")\nPlayAnim(1, -1, 0)");
    EXPECT_EQ(FramePixel(0, 0), kBlue);  // column 0 (black) is cut off
    // The picture is 160 x 120 and a frame 16 x 8, so the anim's corner lands at (144, 112), where
    // the black column is, and its last pixel at (159, 119).
    Ok("PlayAnim(1, #RIGHT, #BOTTOM)");
    EXPECT_EQ(FramePixel(144, 112), 0u);
    EXPECT_EQ(FramePixel(159, 119), kBlue);
    // Each position puts the anim exactly one step past an edge: at x = -16 its columns cover -16
    // to -1, so no pixel is left to show and the call is refused.
    for (const char* at : {"160, 0", "-16, 0", "0, 120", "0, -8"})
        EXPECT_EQ(Run(std::string("PlayAnim(1, ") + at + ")"), kErrWrongUsage) << at;
    EXPECT_EQ(Run("PlayAnim(2)"), kErrAnimNotFound);
}

TEST_F(Anims, ATransparentColourShowsWhatLiesUnderneath) {
    // The white brush is 4 pixels wide and lies under the black column at x = 20. Only if index 0
    // is really skipped does the white come through there.
    Ok("CreateBrush(1, 4, 8, $FFFFFF)\nDisplayBrush(1, 20, 30)\n"
       "LoadAnim(1, " + file + ", 0)\nPlayAnim(1, 20, 30)");
    EXPECT_EQ(FramePixel(20, 30), 0xFFFFFFu);  // index 0 (black) made transparent
    EXPECT_EQ(FramePixel(21, 30), kBlue);
    EXPECT_EQ(BackgroundPixel(20, 30), 0xFFFFFFu);
    // The anim's colour goes with the brushes made of its frames.
    Ok("GetAnimFrame(5, 2, 1)");
    EXPECT_EQ(FindBrush(5)->transparentColour, 0);
    EXPECT_NE(FindBrush(5)->mask, nullptr);
}

TEST_F(Anims, WithLayersOnTheLastFrameStaysAsALayer) {
    for (const char* options : {"", ", {fromdisk = True}"}) {
        Ok("EnableLayers()\nLoadAnim(1, " + file + options + ")\nPlayAnim(1, 40, 40)");
        ASSERT_EQ(LayerCount(DisplayedBGPic()), 1) << options;
        const Layer* l = FindLayer(DisplayedBGPic(), 1);
        EXPECT_EQ(l->type, ObjectType::Anim);
        // The layer counts its frames from 0, so the last of three is 2, while the script commands
        // count from 1.
        EXPECT_EQ(l->frame, 2);
        EXPECT_EQ(l->frameCount, 3);
        EXPECT_EQ(static_cast<bool>(l->own), std::string(options) != "") << options;
        EXPECT_EQ(FramePixel(45, 45), kBlue);
        EXPECT_EQ(BackgroundPixel(45, 45), displayColour);  // layers on: the window only
        // NextFrame steps the layer (frames decoded again for the from-disk anim).
        Ok("NextFrame(1)");
        // The layer stood on the last frame, so the step wraps around to the first one.
        EXPECT_EQ(FramePixel(45, 45), kRed);
        // The final 2 names a frame and is not a step: from red, two steps would end on blue, but
        // frame 2 is green.
        Ok("NextFrame(1, #USELAYERPOSITION, #USELAYERPOSITION, 2)");
        EXPECT_EQ(FramePixel(45, 45), kGreen);
        // Freeing the anim leaves the layer its look.
        Ok("FreeAnim(1)");
        EXPECT_EQ(FramePixel(45, 45), kGreen);
        // Puts things back for the second round, which expects exactly one layer again and numbers
        // it 1.
        Ok("RemoveLayer(1)\nDisableLayers()");
    }
}

TEST_F(Anims, PlayAnimDiskLoadsPlaysAndFrees) {
    EXPECT_EQ(Shown("PlayAnimDisk(" + file + ", 10, 10, 0, 0, -1, 1)", 15, 15),
              (std::vector<uint32_t>{displayColour, kRed, kGreen, kBlue}));
    // The anim is loaded under a number of its own for the time of the play, and nothing may
    // remain there afterwards.
    EXPECT_EQ(FindAnim(kPlayAnimDiskId), nullptr);
    EXPECT_EQ(Run("PlayAnimDisk(\"" + dir.File("missing.anim") + "\")"), kErrCannotReadFile);
}

TEST_F(Anims, AQuitRequestEndsAnEndlessPlay) {
    InputEvent close;
    close.kind = InputKind::CloseRequest;
    backend->Inject(200, close);
    // The last 0 makes the play endless, so the injected close request has to end it. Quitting is
    // no error, hence kOk; the CreateBrush behind it shows whether the script ran on.
    EXPECT_EQ(Run("EnableLayers()\nLoadAnim(1, " + file + ")\nPlayAnim(1, 0, 0, 0, 0)\nCreateBrush(3, 1, 1)"), kOk);
    EXPECT_EQ(LayerCount(DisplayedBGPic()), 0);  // ended without a layer
    EXPECT_EQ(FindBrush(3), nullptr);            // and the script with it
}

TEST_F(Anims, FramesBecomeBrushes) {
    // The arguments are brush, frame and anim. Frames count from 1, so 2 is the green one; the
    // valid range here is 1 to 3, which is why 0 and 4 are refused below.
    Ok("LoadAnim(1, " + file + ")\nGetAnimFrame(4, 2, 1)");
    ASSERT_NE(FindBrush(4), nullptr);
    EXPECT_EQ(BitmapRow(*FindBrush(4)->bitmap, 0)[5], kGreen);
    EXPECT_EQ(FindBrush(4)->mask, nullptr);
    EXPECT_EQ(Run("GetAnimFrame(4, 0, 1)"), kErrAnimFrameRange);
    EXPECT_EQ(Run("GetAnimFrame(4, 4, 1)"), kErrAnimFrameRange);
    EXPECT_EQ(Run("ConvertToBrush(#ANIM, 1, 5, 0)"), kErrAnimFrameRange);
    // Frame -1 stands for the last frame, so brush 6 turns out blue like brush 5, which asks for
    // frame 3. The extra 0 for brush 7 is a transparent colour and gives it a mask.
    Ok("ConvertToBrush(#ANIM, 1, 5, 3)\nLoadAnimFrame(6, -1, " + file + ")\nLoadAnimFrame(7, 1, " + file + ", 0)");
    EXPECT_EQ(BitmapRow(*FindBrush(5)->bitmap, 0)[5], kBlue);
    EXPECT_EQ(BitmapRow(*FindBrush(6)->bitmap, 0)[5], kBlue);
    EXPECT_NE(FindBrush(7)->mask, nullptr);
    EXPECT_EQ(Run("LoadAnimFrame(6, 4, " + file + ")"), kErrAnimFrameRange);
    EXPECT_EQ(Run("LoadAnimFrame(6, 1, \"" + dir.File("none.anim") + "\")"), kErrCannotReadFile);
    // Brush 8 is now the drawing target, so a command that would replace it must refuse until
    // EndSelect.
    Ok("CreateBrush(8, 4, 4)\nSelectBrush(8)");
    EXPECT_EQ(Run("GetAnimFrame(8, 1, 1)"), kErrActiveBrush);
    EXPECT_EQ(Run("LoadAnimFrame(8, 1, " + file + ")"), kErrActiveBrush);
    Ok("EndSelect()");
}

TEST_F(Anims, ScaledInMemoryAndFromDisk) {
    for (const char* options : {"", ", {fromdisk = True}"}) {
        // Only the width is given; the height follows from the ratio, so 16 x 8 becomes 32 x 16.
        // Row 15 exists only in the scaled frame.
        Ok("LoadAnim(1, " + file + options + ")\nScaleAnim(1, \"200%\", #KEEPASPRAT)\nGetAnimFrame(4, 3, 1)");
        EXPECT_EQ(FindAnim(1)->width, 32) << options;
        EXPECT_EQ(FindAnim(1)->height, 16) << options;
        EXPECT_EQ(FindBrush(4)->width, 32) << options;
        EXPECT_EQ(BitmapRow(*FindBrush(4)->bitmap, 15)[1], 0u) << options;   // the black column, twice as wide
        EXPECT_EQ(BitmapRow(*FindBrush(4)->bitmap, 15)[2], kBlue) << options;
        EXPECT_EQ(Run("ScaleAnim(1, 0, 5)"), kErrSizeNotPositive);
        // With both sides left to the ratio there is no size to start from.
        EXPECT_EQ(Run("ScaleAnim(1, #KEEPASPRAT, #KEEPASPRAT)"), kErrWrongUsage);
    }
    EXPECT_EQ(Run("ScaleAnim(9, 5, 5)"), kErrAnimNotFound);
}

TEST_F(Anims, CutFromABrushAndCopied) {
    // The upper row of 10 x 10 cells is red, green, red and the lower row all red, so a cut in the
    // wrong place shows in frame 2.
    Ok("CreateBrush(1, 30, 20, $FF0000)\nCreateBrush(2, 10, 10, $00FF00)\n"
       "SelectBrush(1)\nDisplayBrush(2, 10, 0)\nEndSelect()\nSetBrushTransparency(1, $0000FF)");
    // The arguments are anim, brush, frame size, frame count, frames per row and the start
    // position. Six frames at three per row fill the 30 x 20 brush exactly; four per row would
    // need 40 pixels. The last row must succeed, because the checks below look at its anim.
    struct Case {
        const char* args;
        ErrorCode code;
    } cases[] = {
        {"1, 9, 10, 10, 3", kErrBrushNotFound}, {"1, 1, 10, 10, 0", kErrWrongUsage},
        {"1, 1, 10, 10, 6, 3", kOk},            {"1, 1, 10, 10, 6, 4", kErrBrushSizeMismatch},
        {"1, 1, 10, 10, 3, 3, 0, 10", kOk},     {"1, 1, 10, 10, 3, 3, -1, 0", kErrNegativeCoords},
        {"1, 1, 10, 10, 3", kOk},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(std::string("CreateAnim(") + c.args + ")"), c.code) << c.args;
    EXPECT_EQ(FindAnim(1)->frameCount, 3);
    EXPECT_EQ(FindAnim(1)->transparentColour, 0x0000FF);
    // The original is freed before the copy is read, so the copy must own its frames.
    Ok("CopyAnim(1, 2)\nFreeAnim(1)\nGetAnimFrame(3, 2, 2)");
    EXPECT_EQ(BitmapRow(*FindBrush(3)->bitmap, 0)[0], kGreen);
    EXPECT_EQ(Run("CopyAnim(2, 2)"), kErrWrongUsage);
    EXPECT_EQ(Run("CopyAnim(1, 3)"), kErrAnimNotFound);
    EXPECT_EQ(Run("LoadAnim(3, " + file + ", {fromdisk = True})\nCopyAnim(3, 4)"), kErrWrongUsage);
    EXPECT_EQ(Run("FreeAnim(1)"), kErrAnimNotFound);
}

TEST_F(Anims, FilesThatLieGiveTheirCodes) {
    // Frame 1 uses operation 7: in memory the load fails, from disk the frame.
    const Bytes planes = ToPlanes(ColourFrames(1)[0], 16, 8, 2);
    // DPAN counts two frames and the first is sound, so the file opens from disk and fails only
    // when the second is wanted.
    const Bytes lying = Form("ANIM", {Form("ILBM", {Chunk("BMHD", Bmhd({16, 8, 2, 0, 0})), Chunk("CMAP", Cmap(kPalette)),
                                                    Chunk("DPAN", Dpan(2)), Chunk("BODY", RawBody(planes, 16, 8, 2))}),
                                      Form("ILBM", {Chunk("ANHD", Anhd(7, 0)), Chunk("DLTA", Dlta({}))})});
    const std::string bad = "\"" + dir.Write("op7.anim", lying) + "\"";
    // The length 12 keeps the NUL bytes of the size field. The form type is ILBM, which makes this
    // a picture and no anim.
    const std::string notAnim = "\"" + dir.Write("text.anim", std::string("FORM\0\0\0\4ILBM", 12)) + "\"";
    struct Case {
        std::string script;
        ErrorCode code;
    } cases[] = {
        {"LoadAnim(1, " + bad + ")", kErrAnimFrame},
        {"LoadAnim(1, " + bad + ", {fromdisk = True})", kOk},
        {"PlayAnim(1)", kErrAnimFrame},
        {"GetAnimFrame(2, 1, 1)", kOk},
        {"GetAnimFrame(2, 2, 1)", kErrAnimFrame},
        {"LoadAnimFrame(2, 2, " + bad + ")", kErrAnimFrame},
        {"LoadAnim(1, " + notAnim + ")", kErrCannotLoadAnim},
        {"LoadAnim(1, \"" + dir.File("missing.anim") + "\")", kErrCannotReadFile},
        {"out(IsAnim(" + file + "), IsAnim(" + notAnim + "), IsAnim(\"" + dir.File("missing.anim") + "\"))", kOk},
    };
    // The rows depend on their order: the from-disk load leaves anim 1 in place for the three rows
    // after it. A missing file makes IsAnim print 0 without raising an error.
    for (const Case& c : cases) EXPECT_EQ(Run(c.script), c.code) << c.script;
    EXPECT_EQ(output, "1 0 0\n");
}

TEST_F(Anims, RefusedWhileAnotherTargetIsSelected) {
    Ok("LoadAnim(1, " + file + ")\nCreateBrush(3, 4, 4)");
    struct Case {
        const char* select;
        ErrorCode code;
    } cases[] = {
        {"SelectBrush(3)", kErrSelectBrushActive},
        {"SelectMask(3)", kErrSelectMaskActive},
        {"SelectAlphaChannel(3)", kErrSelectAlphaChannelActive},
        {"BeginDoubleBuffer()", kErrEndDoubleBufferFirst},
        {"EnableLayers()\nSelectBGPic(1)", kErrSelectBGPicActive},
    };
    for (const Case& c : cases) {
        // The selection made by the first line stays active after PlayAnim fails, so it has to be
        // ended before the next row.
        EXPECT_EQ(Run(std::string(c.select) + "\nPlayAnim(1)"), c.code) << c.select;
        // The results are ignored on purpose, since no row needs all three commands.
        for (const char* end : {"EndSelect()", "EndDoubleBuffer()", "DisableLayers()"}) Run(end);
    }
}

}  // namespace
}  // namespace kal::test
