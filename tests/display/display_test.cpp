// OpenDisplay, presentation and resizing on the headless backend.
#include <climits>
#include <cstring>

#include "support/headless_fixture.h"
#include "pictures/bgpic.h"
#include "imaging/blit.h"
#include "imaging/window_hooks.h"
#include "display/display.h"
#include "platform/frame_handoff.h"
#include "platform/timing.h"
#include "runtime/error_state.h"

namespace kal::test {
namespace {

using Display_ = HeadlessPlatform;

// An empty buffer counts as a failure; otherwise a surface that was never filled would match any
// colour.
bool AllPixels(const std::vector<uint32_t>& px, uint32_t value) {
    for (uint32_t p : px)
        if (p != value) return false;
    return !px.empty();
}

TEST_F(Display_, OpensAWindowOfThePictureSizeFilledWithTheDisplayColour) {
    state->displayWidth = 320;
    state->displayHeight = 240;
    state->displayColor = 0x336699;
    std::strcpy(state->title, "My applet");
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    HeadlessBackend::Snapshot shot = backend->Take();
    ASSERT_TRUE(shot.open);
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 240);
    EXPECT_TRUE(AllPixels(shot.surface, 0x336699));
    EXPECT_EQ(shot.request.title, "My applet");
    EXPECT_FALSE(shot.request.borderless);
    EXPECT_FALSE(shot.request.fullScreen);
    EXPECT_TRUE(shot.backfill.empty());
    // Centred on the 1024x768 screen as an outer window with its frame.
    const Borders f = HeadlessBackend::kFrame;
    // With the frame the outer window is 328x268, so its corner is at (1024 - 328) / 2 = 348 and
    // (768 - 268) / 2 = 250. Attributes 8 and 9 give that corner, while 10 and 11 give the size
    // without the frame.
    int outerW = 320 + f.left + f.right, outerH = 240 + f.top + f.bottom;
    EXPECT_EQ(DisplayAttribute(8), (1024 - outerW) / 2);
    EXPECT_EQ(DisplayAttribute(9), (768 - outerH) / 2);
    EXPECT_EQ(shot.clientX, (1024 - outerW) / 2 + f.left);
    EXPECT_EQ(DisplayAttribute(10), 320);
    EXPECT_EQ(DisplayAttribute(11), 240);
    EXPECT_EQ(DisplayAttribute(25), f.left);
    EXPECT_EQ(DisplayAttribute(26), f.top);
    EXPECT_EQ(DisplayAttribute(27), f.right);
    EXPECT_EQ(DisplayAttribute(28), f.bottom);
    EXPECT_EQ(DisplayAttribute(29), 1024);
    // The widest client area whose frame still fits on the screen: 1024 - 8 = 1016.
    EXPECT_EQ(DisplayAttribute(12), 1024 - f.left - f.right);
    EXPECT_EQ(DisplayAttribute(5), 32);
    EXPECT_EQ(DisplayAttribute(31), 60);
    ASSERT_NE(FindBGPic(1), nullptr);
    // Reads the last pixel of the last row, so a picture filled or allocated one row or column
    // short would show here.
    EXPECT_EQ(ReadPixel(DisplayBackground(), 319, 239), 0x336699u);
}

TEST_F(Display_, PositionsUseTheSpecialValuesAgainstTheScreen) {
    state->displayWidth = 200;
    state->displayHeight = 100;
    // Without a frame the outer corner and the client corner are the same, so the expected
    // positions need no border terms: x is 1024 - 200 - 10 = 814.
    state->borderless = true;
    state->displayX = -80000 - 10;  // #RIGHT - 10
    state->displayY = -70000 + 5;   // #TOP + 5
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    HeadlessBackend::Snapshot shot = backend->Take();
    EXPECT_TRUE(shot.request.borderless);
    EXPECT_EQ(shot.clientX, 1024 - 200 - 10);
    EXPECT_EQ(shot.clientY, 5);
}

TEST_F(Display_, FakeFullScreenIsABorderlessWindowOnABlackBackfill) {
    state->displayModeKind = DisplayModeKind::FakeFullScreen;
    state->displayWidth = 320;
    state->displayHeight = 200;
    // White, so that the black backfill cannot be mistaken for the display's own colour.
    state->displayColor = 0xFFFFFF;
    state->hidePointer = true;
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    HeadlessBackend::Snapshot shot = backend->Take();
    EXPECT_TRUE(shot.request.borderless);
    // This is the difference from real full screen: the screen is covered by a 1024x768 backfill
    // behind an ordinary borderless window, and no mode is requested.
    EXPECT_FALSE(shot.request.fullScreen);
    EXPECT_EQ(shot.backfillWidth, 1024);
    EXPECT_EQ(shot.backfillHeight, 768);
    EXPECT_TRUE(AllPixels(shot.backfill, 0));
    EXPECT_EQ(shot.clientX, (1024 - 320) / 2);
    EXPECT_EQ(shot.clientY, (768 - 200) / 2);
    EXPECT_FALSE(shot.pointerVisible);
}

TEST_F(Display_, FullScreenCoversTheScreenAndFailsWhenNoModeHoldsThePicture) {
    state->displayModeKind = DisplayModeKind::FullScreen;
    state->displayWidth = 640;
    state->displayHeight = 480;
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    HeadlessBackend::Snapshot shot = backend->Take();
    EXPECT_TRUE(shot.request.fullScreen);
    EXPECT_EQ(shot.width, 640);  // the script keeps its own display size
    EXPECT_EQ(shot.backfillWidth, 1024);
    // The smallest mode that holds the picture (the pretended screen has
    // 1024x768, 800x600 and 640x480).
    EXPECT_TRUE(shot.request.modeSwitch);
    EXPECT_EQ(shot.request.mode.width, 640);
    EXPECT_EQ(shot.request.mode.height, 480);
    EXPECT_EQ(shot.request.mode.depth, 32);
    CloseDisplay();
    // The pictures must go as well as the display. A BGPic 1 that is still registered when the
    // next display opens would bring its own size with it, as the transparent colour test relies
    // on.
    FreeAllBGPics();

    state->displayModeKind = DisplayModeKind::FullScreen;
    // 700 no longer fits into 640x480 although the height does, so the next larger mode, 800x600,
    // is taken.
    state->displayWidth = 700;
    state->displayHeight = 480;
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    shot = backend->Take();
    EXPECT_EQ(shot.request.mode.width, 800);
    EXPECT_EQ(shot.request.mode.height, 600);
    CloseDisplay();
    FreeAllBGPics();

    state->displayModeKind = DisplayModeKind::FullScreen;
    // Within the largest allowed display size but wider than each mode on offer, so the failure is
    // that of opening the screen, not that of the display size.
    state->displayWidth = 2000;
    state->displayHeight = 480;
    EXPECT_EQ(OpenDisplay(L, state.get()), kErrOpenScreen);
}

TEST_F(Display_, GradientBackfillAndDesktopPictureRules) {
    state->backfillKind = BackfillKind::Gradient;
    state->backfillColor = 0x000000;
    state->backfillEndColor = 0x0000FF;
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    HeadlessBackend::Snapshot shot = backend->Take();
    ASSERT_EQ(shot.backfillHeight, 768);
    EXPECT_EQ(shot.backfill[0], 0u);
    // The first pixel of the last row. The blend divides by the height, not by the height minus
    // one, so the last row gets 767 * 255 / 768 = 254 and stops just short of the end colour.
    EXPECT_EQ(shot.backfill[767 * 1024], static_cast<uint32_t>(767 * 255 / 768));
    CloseDisplay();

    // A declared BGPic 1 cannot go with a desktop display.
    ResetPlatformState();
    state->desktopDisplay = true;
    EXPECT_EQ(OpenDisplay(L, state.get()), kErrBGPicWithDesktop);
    CloseDisplay();
    // With the pictures freed, the same state opens: the refusal above was about BGPic 1 and not
    // about the desktop display itself.
    FreeAllBGPics();

    // The desktop display shows the screen in a borderless window.
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    shot = backend->Take();
    EXPECT_TRUE(shot.request.borderless);
    EXPECT_EQ(shot.width, 1024);
    EXPECT_EQ(shot.height, 768);
    // The squares of the board are 8 pixels wide, so pixels 0 and 8 of the first row lie in
    // neighbouring squares.
    EXPECT_EQ(shot.surface[0], 0x404040u);  // the headless desktop's checkerboard
    EXPECT_EQ(shot.surface[8], 0x808080u);
}

TEST_F(Display_, TransparentColourShapesTheWindow) {
    Bitmap* b = AllocBitmap(16, 8);
    FillRect(b, 0, 0, 16, 8, 0xFF00FF);
    // The opaque part covers x 4 to 11 and y 2 to 5. The shape checks below use its first pixel
    // (4, 2), its last pixel (11, 5) and the one just right of that, (12, 5).
    FillRect(b, 4, 2, 8, 4, 0x00FF00);
    Mask* m = MaskFromColor(b, 16, 8, 0xFF00FF);
    // Registered before OpenDisplay, which then takes the 16x8 size and the mask from this
    // picture; the test sets no display size.
    ASSERT_EQ(RegisterBGPic(1, 16, 8, nullptr, b, 0xFF00FF, m), kOk);
    state->borderless = true;
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    HeadlessBackend::Snapshot shot = backend->Take();
    ASSERT_EQ(shot.shape.size(), 16u * 8u);
    EXPECT_EQ(shot.shape[0], 0);
    EXPECT_EQ(shot.shape[2 * 16 + 4], 1);
    EXPECT_EQ(shot.shape[5 * 16 + 11], 1);
    EXPECT_EQ(shot.shape[5 * 16 + 12], 0);
    // Transparent pixels show black, not the key colour.
    EXPECT_EQ(shot.surface[0], 0u);
    EXPECT_EQ(shot.surface[2 * 16 + 4], 0x00FF00u);
}

// A position from the applet far beyond every screen (the applet is
// untrusted) puts the window off the screen without overflowing.
TEST_F(Display_, PositionBeyondEveryScreenIsSaturated) {
    state->displayWidth = 64;
    state->displayHeight = 32;
    state->displayX = 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int literal, so its negation
    // would not have type int.
    state->displayY = -2147483647 - 1;
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    HeadlessBackend::Snapshot shot = backend->Take();
    const Borders f = HeadlessBackend::kFrame;
    // The limit applies to the outer corner, as in MoveDisplay, and the border is added after it.
    EXPECT_EQ(shot.clientX, 32767 + f.left);
    EXPECT_EQ(shot.clientY, -32767 + f.top);
}

TEST_F(Display_, FramedWindowsOfAnySizeOpenAndOnlyTooLargeOnesFailNamingTheSizeAsked) {
    // The pretended frame adds 8 to the width and 28 to the height; the
    // error names the display's own size.
    struct Case {
        int width, height, borderless;
        ErrorCode code;
        const char* text;
    } cases[] = {
        {1, 1, 0, kOk, ""},
        {64, 64, 0, kOk, ""},
        {111, 10, 0, kOk, ""},
        {50, 40, 1, kOk, ""},
        {kMaximumDisplaySize + 1, 64, 0, kErrDisplaySize, "16385x64"},
        {64, kMaximumDisplaySize + 1, 1, kErrDisplaySize, "64x16385"},
    };
    for (const Case& c : cases) {
        ResetPlatformState();
        // Rows that succeed expect an empty text, so what a failed row wrote must be cleared
        // first.
        SetErrorArgText("");
        state->displayWidth = c.width;
        state->displayHeight = c.height;
        state->borderless = c.borderless;
        EXPECT_EQ(OpenDisplay(L, state.get()), c.code) << c.width;
        EXPECT_STREQ(Errors.argText, c.text) << c.width;
        if (c.code == kOk) {
            HeadlessBackend::Snapshot shot = backend->Take();
            EXPECT_EQ(shot.width, c.width);
            EXPECT_EQ(shot.height, c.height);
        }
        // Runs after failed openings too, so each row starts with no display and no picture of an
        // earlier size.
        CloseDisplay();
        FreeAllBGPics();
    }
}

TEST_F(Display_, PresentsFromTheScriptThreadAndResizes) {
    state->displayWidth = 120;
    state->displayHeight = 50;
    state->displayColor = 0x000080;
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    Bitmap* pic = AllocBitmap(10, 10);
    FillRect(pic, 0, 0, 10, 10, 0xABCDEF);
    // Starts as a value that is not kOk. If the script function were never run, the check after it
    // would fail instead of passing by accident.
    ErrorCode resized = -1;
    RunScriptWith(L, [&](ScriptState* s) {
        // Rows 45 to 52 are asked for, but the window has only 50 rows, so five of the eight are
        // drawn.
        PresentBitmap(pic, 2, 2, 95, 45, 8, 8);  // clipped to the window
        LimitFrame();
        resized = ResizeDisplay(s, 240, 100, true, 0);
        return kOk;
    });
    // Freed only after the script function has returned, since it presents from this bitmap, and
    // before the ASSERT, which would leave the test and skip the call.
    FreeBitmap(pic);
    ASSERT_EQ(resized, kOk);
    HeadlessBackend::Snapshot shot = backend->Take();
    ASSERT_EQ(shot.width, 240);
    ASSERT_EQ(shot.height, 100);
    // The resized picture fills the window again (the present was on the
    // window only, not on the picture).
    EXPECT_TRUE(AllPixels(shot.surface, 0x000080));
    EXPECT_EQ(shot.request.width, 240);
    const Borders f = HeadlessBackend::kFrame;
    EXPECT_EQ(shot.clientX, (1024 - 240 - f.left - f.right) / 2 + f.left);
    // The resize changes the picture behind the window too, and the picture goes on recording its
    // unscaled width of 120 beside the new one.
    EXPECT_EQ(FindBGPic(1)->width, 240);
    EXPECT_EQ(FindBGPic(1)->unscaledWidth, 120);
}

TEST_F(Display_, PresentedPixelsReachTheWindowExactly) {
    state->displayWidth = 120;
    state->displayHeight = 60;
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    Bitmap* pic = AllocBitmap(10, 10);
    // Each pixel encodes its own place as row * 16 + column. Columns stay below 16, so a value
    // read from the window names exactly one source pixel.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) BitmapRow(*pic, y)[x] = static_cast<uint32_t>(y * 16 + x);
    RunScriptWith(L, [&](ScriptState*) {
        PresentBitmap(pic, 2, 3, 115, -1, 8, 8);  // cut right and top
        return kOk;
    });
    FreeBitmap(pic);
    HeadlessBackend::Snapshot shot = backend->Take();
    auto at = [&](int x, int y) { return shot.surface[static_cast<size_t>(y) * 120 + x]; };
    EXPECT_EQ(at(115, 0), static_cast<uint32_t>(4 * 16 + 2));  // source row 3 + 1
    // The last pixel drawn. Columns 115 to 119 take source columns 2 to 6, and row 5 takes source
    // row 9, the bitmap's last. The eight rows asked for would run to source row 10, which does
    // not exist.
    EXPECT_EQ(at(119, 5), static_cast<uint32_t>(9 * 16 + 6));
    EXPECT_EQ(at(114, 0), 0u);
    EXPECT_EQ(at(115, 7), 0u);
}

TEST_F(Display_, WindowDrawingWithExtremeCoordinatesStaysInsideAndEnds) {
    state->displayWidth = 40;
    state->displayHeight = 30;
    state->borderless = true;
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    Bitmap* pic = AllocBitmap(4, 4);
    FillRect(pic, 0, 0, 4, 4, 0x123456);
    const int32_t kMin = INT32_MIN, kMax = INT32_MAX;
    RunScriptWith(L, [&](ScriptState*) {
        // The sum of x and width passes INT32_MAX, so an edge computed in 32 bits would wrap round
        // and come out negative.
        WindowFill(kMax - 5, 0, 100, 10, 0xFF0000);      // past the right edge, would wrap
        WindowFill(kMin, kMin, kMax, kMax, 0xFF0000);     // ends left of and above the window
        // INT32_MIN + INT32_MAX is -1, so the fill ends just left of the window. It lies on row 2,
        // and pixel (10, 2) is checked below for any trace of it.
        WindowFill(kMin, 2, kMax, 1, 0xFF0000);
        WindowPresent(pic, kMin, 0, 0, 0, 4, 4);
        WindowPresent(pic, 0, 0, kMax - 1, 0, 4, 4);
        WindowPresent(pic, 0, 0, 0, 0, kMax, kMax);       // cut to the source and the window
        // Drawn after the present, so it replaces the picture's diagonal: (3, 3) turns green while
        // (2, 1) keeps the picture's colour. It leaves the window at (29, 29), so (39, 29) stays
        // black.
        WindowLine(kMin, kMin, kMax, kMax, 0x00FF00);     // a diagonal through the window
        WindowLine(kMin, 20, kMax, 20, 0x0000FF);         // a full row
        WindowLine(kMin, kMin, kMin + 1, kMax, 0x0000FF); // never inside
        return kOk;
    });
    FreeBitmap(pic);
    HeadlessBackend::Snapshot shot = backend->Take();
    auto at = [&](int x, int y) { return shot.surface[static_cast<size_t>(y) * 40 + x]; };
    EXPECT_EQ(at(0, 0), 0x00FF00u);
    EXPECT_EQ(at(3, 3), 0x00FF00u);
    EXPECT_EQ(at(2, 1), 0x123456u);
    EXPECT_EQ(at(29, 29), 0x00FF00u);
    EXPECT_EQ(at(39, 29), 0u);
    EXPECT_EQ(at(10, 2), 0u);   // the fills all lie outside
    EXPECT_EQ(at(39, 5), 0u);
    // Includes x = 20, where the row crosses the diagonal; the row is drawn later, so its colour
    // must win there.
    for (int x = 0; x < 40; ++x) EXPECT_EQ(at(x, 20), 0x0000FFu) << x;
}

TEST_F(Display_, EveryFrameOfAnAnimationReachesTheWindow) {
    state->displayWidth = 320;
    state->displayHeight = 240;
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    Bitmap* frame = AllocBitmap(320, 240);
    LimitFrame();  // the opening frame ends
    // The counters run on from the opening, so only the differences between two readings are
    // compared.
    FrameStats before = GetFrameStats();
    const int kFrames = 120;
    RunScriptWith(L, [&](ScriptState* s) {
        for (int i = 0; i < kFrames; ++i) {
            // Each frame is filled with its own number, so the final surface must hold 119, the
            // last one. An older frame left on the window would show its number.
            FillRect(frame, 0, 0, 320, 240, static_cast<uint32_t>(i));
            PresentBitmap(frame, 0, 0, 0, 0, 320, 120);    // two presents per frame merge
            PresentBitmap(frame, 0, 120, 0, 120, 320, 120);
            LimitFrame();
            // Stops the loop when the script is asked to end; the count of frames shown would then
            // fall short of 120.
            if (LineHook(s)) break;
        }
        return kOk;
    });
    FreeBitmap(frame);
    FrameStats after = GetFrameStats();
    EXPECT_EQ(after.framesShown - before.framesShown, kFrames);
    // Putting two presents into one frame does not raise this counter: 240 presents give 120
    // frames shown and none counted as merged.
    EXPECT_EQ(after.framesMerged, before.framesMerged);
    HeadlessBackend::Snapshot shot = backend->Take();
    EXPECT_TRUE(AllPixels(shot.surface, kFrames - 1));
}

}  // namespace
}  // namespace kal::test
