// The SDL backend against a real X server (a private Xvfb): the window
// shows the display's colour, the close button ends the script without an
// error, Ctrl+C in the window quits.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/controllers.h"
#include "platform/event_queue.h"
#include "platform/main_requests.h"
#include "pictures/bgpic.h"
#include "imaging/blit.h"
#include "display/display.h"
#include "display/display_library.h"
#include "display/script_thread.h"
#include "platform/platform.h"
#include "platform/platform_state.h"
#include "platform/requesters.h"
#include "platform/sdl_backend.h"
#include "platform/timing.h"
#include "runtime/error_state.h"
#include "runtime/release_stages.h"
#include "runtime/player_state.h"
#include "vm/api.h"
#include "support/wait_for.h"
#include "support/xvfb_session.h"

namespace kal::test {
namespace {

// Gives each test its own X server of 1024x768, an SDL backend and a player state for a 320x200
// display. Most tests start a second thread that plays the user through the X server, while the
// test's own thread stays inside RunScriptWith until the script ends.
class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb = std::make_unique<XvfbSession>(1024, 768);
        // A skip leaves SetUp here with the state and the platform not set up, yet TearDown still
        // runs.
        if (!xvfb->Ok()) GTEST_SKIP() << "Xvfb cannot be started";
        SetBackend(new SdlBackend());
        // The backend has to be in place before the platform is initialised, and the tests that
        // change the scale repeat these three steps in the same order.
        ASSERT_EQ(InitPlatform(), kOk);
        ASSERT_EQ(AllocateEventQueue(), kOk);
        InstallDisplayPictureHooks();
        state = std::make_unique<PlayerState>();
        SetPlayerDefaults(state.get());
        state->quiet = true;
        state->displayWidth = 320;
        state->displayHeight = 200;
        state->displayColor = 0x3366CC;
        L = OpenState();
    }
    void TearDown() override {
        // Mirrors the skip in SetUp: without a server there is nothing below to release.
        if (!xvfb->Ok()) return;
        // Undoes SetUp from the inside out: what the script made goes first, then the script
        // state, then the platform, and the backend last.
        RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::Count);
        CloseState(L);
        ShutdownPlatform();
        SetBackend(nullptr);
    }

    // The script: lines and short waits until the user quits (at most
    // about 20 s, so a fault fails instead of hanging).
    static ErrorCode WaitForQuit(ScriptState* s) {
        for (int i = 0; i < 400; ++i) {
            // Asking the hook in each round is what lets a quit end the loop; the wait alone would
            // go on to the limit.
            if (LineHook(s)) return kOk;
            WaitMs(s, 50);
        }
        return kErrInternalLimit;
    }

    // The screen position of the display's top-left pixel.
    static void ClientOrigin(int* x, int* y) {
        *x = DisplayAttribute(8) + DisplayAttribute(25);
        *y = DisplayAttribute(9) + DisplayAttribute(26);
    }
    // Waits until the screen shows the colour at (x, y): the window is
    // mapped and its picture presented.
    bool WaitForPixel(int x, int y, uint32_t colour) {
        return WaitFor([&] { return xvfb->ScreenPixel(x, y) == colour; });
    }
    // The user threads wait for this before they send keys or pointer moves, as input sent before
    // the window is on the screen could be lost.
    bool WaitForDisplayColour() {
        int x, y;
        ClientOrigin(&x, &y);
        // One pixel in from the corner, so that the point surely belongs to the display and not to
        // the frame.
        return WaitForPixel(x + 1, y + 1, state->displayColor);
    }

    // Members are destroyed in reverse order, so the server, declared first, outlives the player
    // state.
    std::unique_ptr<XvfbSession> xvfb;
    std::unique_ptr<PlayerState> state;
    ScriptState* L = nullptr;
};

TEST_F(SdlWindow, ShowsTheDisplayColourAndClosesWithoutError) {
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    // The user thread writes these while the test's thread is busy in the message loop, hence the
    // atomics. Their start values differ from the results expected, so a user thread that gives up
    // early fails the checks.
    std::atomic<uint32_t> centre{0}, outside{0};
    std::atomic<bool> closed{false};
    std::thread user([&] {
        // Zero means that the window was not found. The thread then just returns, and the script
        // runs into its limit and reports an error.
        unsigned long w = xvfb->FindWindow("KalimbraPlayer", 10000);
        if (!w) return;
        int x, y;
        ClientOrigin(&x, &y);
        // The result is not used: the pixel is read again below, and the check at the end then
        // shows the colour that was found.
        WaitForPixel(x + 160, y + 100, 0x3366CC);
        centre = xvfb->ScreenPixel(x + 160, y + 100);
        // The display covers columns 0 to 319, so 330 is to the right of it.
        outside = xvfb->ScreenPixel(x + 330, y + 100);
        // Pictures are saved only when this variable names a directory.
        if (const char* dir = std::getenv("KALIMBRA_SCREENSHOT_DIR"))
            xvfb->Screenshot(std::string(dir) + "/sdl-window.png");
        closed = xvfb->RequestClose(w);
    });
    ErrorCode result = RunScriptWith(L, WaitForQuit);
    // The thread refers to locals of this test, so it must end before they are read and before the
    // test returns.
    user.join();
    EXPECT_TRUE(closed);
    EXPECT_EQ(result, kOk);
    EXPECT_EQ(QuitRequest, 1);
    EXPECT_TRUE(AbortIsRequested(L));
    EXPECT_EQ(centre, 0x3366CCu);
    EXPECT_NE(outside, 0x3366CCu);
}

TEST_F(SdlWindow, CtrlCInTheWindowQuits) {
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    std::atomic<bool> sent{false};
    std::thread user([&] {
        unsigned long w = xvfb->FindWindow("KalimbraPlayer", 10000);
        if (!w || !WaitForDisplayColour()) return;
        // The key is sent to the window by its number. No close request follows, so Ctrl+C is the
        // one thing here that can end the script before its limit.
        sent = xvfb->XDoTool("key --window " + std::to_string(w) + " ctrl+c");
    });
    ErrorCode result = RunScriptWith(L, WaitForQuit);
    user.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(result, kOk);
    EXPECT_EQ(QuitRequest, 1);
}

TEST_F(SdlWindow, PointerThatLeavesTheWindowIsReportedOutsideIt) {
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    std::atomic<int> inX{-1}, outX{-1}, outY{-1};
    std::thread user([&] {
        unsigned long w = xvfb->FindWindow("KalimbraPlayer", 10000);
        if (!w || !WaitForDisplayColour()) return;
        int x, y;
        ClientOrigin(&x, &y);
        xvfb->XDoTool("mousemove " + std::to_string(x + 50) + " " + std::to_string(y + 60));
        // A pointer move reaches PointerX some time after it is made. The value has to be seen
        // before the next move, or the first position could be missed.
        WaitFor([] { return PointerX == 50; });
        inX = PointerX.load();
        // 80 columns to the right of the display and 50 rows below it. The position must be
        // reported as it is, not held at the last one inside.
        xvfb->XDoTool("mousemove " + std::to_string(x + 400) + " " + std::to_string(y + 250));
        WaitFor([] { return PointerX == 400 && PointerY == 250; });
        outX = PointerX.load();
        outY = PointerY.load();
        xvfb->RequestClose(w);
    });
    EXPECT_EQ(RunScriptWith(L, WaitForQuit), kOk);
    user.join();
    EXPECT_EQ(inX, 50);
    EXPECT_EQ(outX, 400);  // the 320x200 display's client coordinates
    EXPECT_EQ(outY, 250);
}

TEST_F(SdlWindow, ScaledWindowKeepsTheScriptsCoordinates) {
    setenv("KALIMBRA_SCALE", "2", 1);
    // Replaces the backend from SetUp, which had already started without the scale. The platform
    // and the event queue are then set up again for the new one.
    SetBackend(new SdlBackend());  // reads the setting when it starts
    ASSERT_EQ(InitPlatform(), kOk);
    ASSERT_EQ(AllocateEventQueue(), kOk);
    state->displayWidth = 160;
    state->displayHeight = 100;
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    // Removed as soon as the window is open, so that the setting does not reach later tests in
    // this process.
    unsetenv("KALIMBRA_SCALE");
    std::atomic<uint32_t> inside{0}, beyond{0};
    std::atomic<int> px{-1}, py{-1};
    std::thread user([&] {
        unsigned long w = xvfb->FindWindow("KalimbraPlayer", 10000);
        if (!w) return;
        int x, y;
        ClientOrigin(&x, &y);
        // At factor 2 the screen pixel (318, 198) belongs to display pixel (159, 99), the last one
        // of 160x100. It has the colour only if the picture fills the whole enlarged window.
        WaitForPixel(x + 318, y + 198, 0x3366CC);
        inside = xvfb->ScreenPixel(x + 318, y + 198);  // the 160x100 display fills 320x200
        beyond = xvfb->ScreenPixel(x + 322, y + 100);
        // 101/2 and 51/2 round down to 50 and 25. The odd offsets show that both screen pixels of
        // a pair give the same display pixel.
        xvfb->XDoTool("mousemove " + std::to_string(x + 101) + " " + std::to_string(y + 51));
        WaitFor([] { return PointerX == 50 && PointerY == 25; });
        px = PointerX.load();
        py = PointerY.load();
        xvfb->RequestClose(w);
    });
    EXPECT_EQ(RunScriptWith(L, WaitForQuit), kOk);
    user.join();
    // The script still sees the width it asked for, not the 320 pixels on the screen.
    EXPECT_EQ(DisplayAttribute(10), 160);
    EXPECT_EQ(inside, 0x3366CCu);
    EXPECT_NE(beyond, 0x3366CCu);
    EXPECT_EQ(px, 50);
    EXPECT_EQ(py, 25);
}

TEST_F(SdlWindow, FakeFullScreenCoversTheScreenInBlack) {
    state->displayModeKind = DisplayModeKind::FakeFullScreen;
    state->displayColor = 0xFFCC00;
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    // The corner starts at 1 because black is 0: otherwise a thread that never read the pixel
    // would pass.
    std::atomic<uint32_t> centre{0}, corner{1};
    std::thread user([&] {
        unsigned long w = xvfb->FindWindow("KalimbraPlayer", 10000);
        if (!w) return;
        // The middle of the 1024x768 screen, where the centred display lies. The corner is waited
        // for separately because the black comes from another window.
        WaitForPixel(512, 384, 0xFFCC00);
        WaitForPixel(5, 5, 0);  // the black backfill window
        centre = xvfb->ScreenPixel(512, 384);
        corner = xvfb->ScreenPixel(5, 5);
        if (const char* dir = std::getenv("KALIMBRA_SCREENSHOT_DIR"))
            xvfb->Screenshot(std::string(dir) + "/fake-full-screen.png");
        xvfb->RequestClose(w);
    });
    EXPECT_EQ(RunScriptWith(L, WaitForQuit), kOk);
    user.join();
    EXPECT_EQ(centre, 0xFFCC00u);
    EXPECT_EQ(corner, 0u);
}

TEST_F(SdlWindow, FullScreenLetterboxesTheDisplay) {
    state->displayModeKind = DisplayModeKind::FullScreen;
    state->displayColor = 0x00FF00;
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);  // 320x200 on 1024x768: three times, centred
    std::atomic<uint32_t> centre{0}, edge{0}, bar{1};
    std::thread user([&] {
        unsigned long w = xvfb->FindWindow("KalimbraPlayer", 10000);
        if (!w) return;
        // 1024/320 is 3.2 and 768/200 is 3.84, so the whole factor is 3 and the picture is
        // 960x600. Its left edge is at (1024-960)/2 = 32, which is 512-480.
        WaitForPixel(512 - 480, 384, 0x00FF00);
        centre = xvfb->ScreenPixel(512, 384);
        edge = xvfb->ScreenPixel(512 - 480, 384);   // left edge of the 960-wide picture
        // Column 31, the last one of the black bar. Together with the edge at 32 it fixes the
        // picture's position to the pixel.
        bar = xvfb->ScreenPixel(512 - 481, 384);
        if (const char* dir = std::getenv("KALIMBRA_SCREENSHOT_DIR"))
            xvfb->Screenshot(std::string(dir) + "/full-screen.png");
        xvfb->RequestClose(w);
    });
    EXPECT_EQ(RunScriptWith(L, WaitForQuit), kOk);
    user.join();
    EXPECT_EQ(centre, 0x00FF00u);
    EXPECT_EQ(edge, 0x00FF00u);
    EXPECT_EQ(bar, 0u);
}

TEST_F(SdlWindow, DesktopDisplayShowsTheScreen) {
    // The window must be on the screen before the display opens, because its picture is looked for
    // in the background picture read below.
    ASSERT_TRUE(xvfb->ShowColouredWindow(100, 50, 40, 30, 0xAA5500));
    state->desktopDisplay = true;
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    BGPic* pic = FindBGPic(1);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->width, 1024);
    EXPECT_EQ(pic->height, 768);
    // The window covers columns 100 to 139 and rows 50 to 79. The point (120, 60) is inside it,
    // and (99, 60) is one column to its left on the black root window.
    EXPECT_EQ(ReadPixel(pic->bitmap, 120, 60), 0xAA5500u);
    EXPECT_EQ(ReadPixel(pic->bitmap, 99, 60), 0u);
}

// SDL's virtual joystick stands in for a game controller plugged in.
TEST_F(SdlWindow, GameControllersGiveDirectionsAndFire) {
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    // Failures are collected by name while the script runs and compared with an empty list at the
    // end, so one run reports every step that failed.
    std::vector<std::string> failed;
    RunScriptWith(L, [&](ScriptState*) {
        auto expect = [&](const char* what, auto pred) {
            // Polls for up to five seconds, since a change to the joystick is seen by the script's
            // side only after the main thread has handled it.
            if (!WaitFor(pred, 5000)) failed.push_back(what);
        };
        RunOnMain([] { TheBackend()->StartControllers(); });
        expect("nothing on port 1", [] { return JoyDirectionOf(1) == kJoyNoDirection && JoyFireOf(1) == 0; });
        SDL_Joystick* joy = nullptr;
        int device = -1;
        // The SDL calls are made on the main thread, and RunOnMain returns once they are done, so
        // joy and device can be used right after it.
        RunOnMain([&] {
            SDL_VirtualJoystickDesc d;
            SDL_zero(d);
            d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
            d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            d.naxes = SDL_CONTROLLER_AXIS_MAX;
            d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
            // A mask with one bit for each button or axis: for n of them, (1 << n) - 1 sets the
            // lowest n bits.
            d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
            d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
            d.name = "Test pad";
            device = SDL_JoystickAttachVirtualEx(&d);
            if (device >= 0) joy = SDL_JoystickOpen(device);
        });
        // Without the device the later steps would pass a null joystick to SDL, so the script ends
        // here and leaves the reason in the list.
        if (!joy) {
            failed.push_back(std::string("no virtual joystick: ") + SDL_GetError());
            return kOk;
        }
        auto set = [&](auto fn) { RunOnMain([&] { fn(); }); };
        expect("connected", [] { return ConnectedPads() == 1; });
        set([&] { SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_UP, 1); });
        expect("d-pad up", [] { return JoyDirectionOf(1) == kJoyUp; });
        set([&] { SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1); });
        // Up is still held from the step before, so the two buttons together must give the
        // diagonal.
        expect("d-pad up and left", [] { return JoyDirectionOf(1) == kJoyUpLeft; });
        set([&] { SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_B, 1); });
        expect("B fires", [] { return JoyFireOf(1) == 1; });
        set([&] {
            // The buttons are let go first, so that the direction found next can come from the
            // stick alone. 30000 is close to the axis limit of 32767, while the 3000 used later is
            // too small a push to count.
            SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_UP, 0);
            SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
            SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_B, 0);
            SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 30000);
        });
        expect("stick down", [] { return JoyDirectionOf(1) == kJoyDown && JoyFireOf(1) == 0; });
        set([&] { SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 3000); });
        expect("inside the dead zone", [] { return JoyDirectionOf(1) == kJoyNoDirection; });
        set([&] {
            // Closed before it is detached, so no open handle is left on a device that is gone.
            SDL_JoystickClose(joy);
            SDL_JoystickDetachVirtual(device);
        });
        expect("unplugged", [] { return ConnectedPads() == 0; });
        return kOk;
    });
    EXPECT_EQ(failed, std::vector<std::string>{});
}

TEST_F(SdlWindow, SystemRequesterIsAMessageBox) {
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    int result = -1;
    std::atomic<bool> answered{false}, done{false};
    // The requester blocks the script until it is answered, so the answer has to come from another
    // thread.
    std::thread user([&] {
        unsigned long box = xvfb->FindWindow("Question", 10000);
        if (!box) return;
        if (const char* dir = std::getenv("KALIMBRA_SCREENSHOT_DIR"))
            xvfb->Screenshot(std::string(dir) + "/message-box.png");
        // A box that is mapped may not take keys yet: Return again until
        // it answers.
        for (int i = 0; i < 50 && !done; ++i) {
            // The focus is set again before each key press, as the Return goes to whichever window
            // has it.
            xvfb->XDoTool("windowfocus " + std::to_string(box));
            answered = xvfb->XDoTool("key Return");  // the default: the second button
            // Waits briefly for the script to get its answer before trying again. Fifty rounds of
            // 200 ms give the box about ten seconds.
            WaitFor([&] { return done.load(); }, 200);
        }
    });
    RunScriptWith(L, [&](ScriptState*) {
        // The second button of three gives 2, counted from the left as in SystemRequesterResult;
        // the last one, Maybe, would give 0.
        result = SystemRequester("Question", "Go on?", "Go|Stay|Maybe", 4, 2, 4);
        // Tells the user thread to stop pressing Return; it must be set after the requester has
        // returned.
        done = true;
        return kOk;
    });
    user.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(result, 2);  // Stay, the second from the left
}

// Where the system requester lands over a display window that is not at
// the screen's corner: on the screen, centred like a box shown without a
// display, never at twice the window's position.
TEST_F(SdlWindow, SystemRequesterStaysOnTheScreenWhereverTheWindowIs) {
    struct Case {
        int x, y;
    } cases[] = {{300, 200}, {kPosCenter, kPosCenter}};
    // One display at a fixed place away from the corner and one centred. The box must come out in
    // the middle of the screen for both.
    for (const Case& c : cases) {
        state->displayWidth = 200;
        state->displayHeight = 120;
        state->displayX = c.x;
        state->displayY = c.y;
        ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
        std::atomic<bool> found{false};
        std::atomic<int> bx{-1}, by{-1}, bw{0}, bh{0};
        std::thread user([&] {
            unsigned long box = xvfb->FindWindow("Where", 10000);
            if (!box) return;
            // Leaves the window manager time to move the box to its final place before it is
            // measured.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            int x, y, w, h;
            found = xvfb->WindowRect(box, &x, &y, &w, &h);
            bx = x, by = y, bw = w, bh = h;
            if (const char* dir = std::getenv("KALIMBRA_SCREENSHOT_DIR"))
                xvfb->Screenshot(std::string(dir) + "/requester-" + std::to_string(c.x) + ".png");
            xvfb->XDoTool("windowfocus " + std::to_string(box));
            // Answers the box so that the script can end; which button it was does not matter
            // here.
            xvfb->XDoTool("key Return");
        });
        RunScriptWith(L, [&](ScriptState*) {
            SystemRequester("Where", "Over the window?", "Yes|No", 4, 1, 4);
            return kOk;
        });
        user.join();
        // The display and its background pictures go before the next pass, which opens a new
        // display with the same player state.
        CloseDisplay();
        FreeAllBGPics();
        ASSERT_TRUE(found) << c.x;
        EXPECT_GE(bx, 0) << c.x;
        EXPECT_GE(by, 0) << c.x;
        EXPECT_LE(bx + bw, 1024) << c.x << ": the box runs off the screen at " << bx;
        EXPECT_LE(by + bh, 768) << c.x;
        // Compares the middle of the box with 512, half of the 1024 columns. The two pixels of
        // play cover the rounding of an odd width.
        EXPECT_NEAR(bx + bw / 2, 512, 2) << c.x;
    }
}

TEST_F(SdlWindow, ScaledWindowIsCentredAsTheUserSeesIt) {
    // The scale is read when the backend starts, so it is set before the platform is initialised
    // again.
    setenv("KALIMBRA_SCALE", "3", 1);
    SetBackend(new SdlBackend());
    ASSERT_EQ(InitPlatform(), kOk);
    ASSERT_EQ(AllocateEventQueue(), kOk);
    unsetenv("KALIMBRA_SCALE");
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);  // 320x200, three times: 960x600
    int x = -1, y = -1, w = 0, h = 0;
    unsigned long window = xvfb->FindWindow("KalimbraPlayer", 10000);
    ASSERT_NE(window, 0u);
    // The window manager may place the window after it is mapped, so its position is read after a
    // short pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(xvfb->WindowRect(window, &x, &y, &w, &h));
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 600);
    // The space left over is split using the enlarged size: (1024-960)/2 = 32 and (768-600)/2 =
    // 84. Centring by the script's 320x200 would put the window too far right and down.
    EXPECT_EQ(x, (1024 - 960) / 2);
    EXPECT_EQ(y, (768 - 600) / 2);
    // Centred again after a size change, still as the user sees it.
    std::atomic<ErrorCode> resized{-1};
    RunScriptWith(L, [&](ScriptState* s) {
        // Runs as part of a script, because the resize needs the main thread to serve the window
        // meanwhile. 100x50 becomes 300x150 on the screen, centred at (362, 309).
        resized = ResizeDisplay(s, 100, 50, true, 0);
        return kOk;
    });
    ASSERT_EQ(resized, kOk);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(xvfb->WindowRect(window, &x, &y, &w, &h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(x, (1024 - 300) / 2);
    EXPECT_EQ(y, (768 - 150) / 2);
}

// Framed displays of any size open: the frame is the window manager's.
TEST_F(SdlWindow, SmallFramedDisplaysOpenAndResize) {
    struct Case {
        const char* scale;
        int width, height;
    } cases[] = {{"1", 1, 1}, {"4", 64, 64}, {"1", 115, 40}};
    for (const Case& c : cases) {
        setenv("KALIMBRA_SCALE", c.scale, 1);
        // Each case needs a backend of its own, because the scale is fixed when it starts.
        SetBackend(new SdlBackend());
        ASSERT_EQ(InitPlatform(), kOk);
        ASSERT_EQ(AllocateEventQueue(), kOk);
        unsetenv("KALIMBRA_SCALE");
        state->displayWidth = c.width;
        state->displayHeight = c.height;
        ASSERT_EQ(OpenDisplay(L, state.get()), kOk) << c.width << " " << Errors.argText;
        int scale = std::atoi(c.scale), x, y, w = 0, h = 0;
        unsigned long window = xvfb->FindWindow("KalimbraPlayer", 10000);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(xvfb->WindowRect(window, &x, &y, &w, &h));
        // The measured size is that of the contents, display size times scale: 64 at scale 4 gives
        // 256. A frame added by the window manager must not change it.
        EXPECT_EQ(w, c.width * scale);
        EXPECT_EQ(h, c.height * scale);
        std::atomic<ErrorCode> resized{-1};
        RunScriptWith(L, [&](ScriptState* s) {
            // The remainder makes the new widths 113, 112 and 115, so both multiples of eight and
            // others are tried.
            resized = ChangeDisplaySize(s, 112 + c.width % 8, 30, 0);
            return kOk;
        });
        EXPECT_EQ(resized, kOk) << c.width;
        EXPECT_EQ(DisplayAttribute(10), 112 + c.width % 8);
        // Takes the display and the platform down so that the next case starts afresh. TearDown
        // does both again after the last case, so these calls have to stand being repeated.
        RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::Count);
        ShutdownPlatform();
    }
}

}  // namespace
}  // namespace kal::test

namespace kal::test {
namespace {

// Without a reachable display SDL would fall back to an invisible window;
// the player says so when the display is to open instead of running
// unseen. Start-up before that works without one.
TEST(SdlWithoutDisplay, IsAnErrorWithAMessageWhenTheDisplayOpens) {
    // Two SDL video drivers that work without a screen, which makes a missing display easy to set
    // up on any machine.
    const char* drivers[] = {"offscreen", "dummy"};
    for (const char* driver : drivers) {
        // SDL reads this variable when its video part starts, so it must be set before
        // InitPlatform.
        setenv("SDL_VIDEODRIVER", driver, 1);
        SetBackend(new SdlBackend());
        // Started anew for each driver, so that a message from the first pass cannot satisfy the
        // check in the second.
        testing::internal::CaptureStderr();
        EXPECT_EQ(InitPlatform(), kOk) << driver;
        EXPECT_FALSE(TheBackend()->HasWindowSystem()) << driver;
        EXPECT_EQ(TheBackend()->CheckDisplay(), kErrOpenWindow) << driver;
        WindowSpec request;
        request.width = 64;
        request.height = 48;
        // Opening fails with the same error even though the check was made before, and no window
        // may be left behind.
        EXPECT_EQ(TheBackend()->OpenWindow(request), kErrOpenWindow) << driver;
        EXPECT_FALSE(TheBackend()->HasWindow());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("No display is reachable"), std::string::npos) << err;
        ShutdownPlatform();
        SetBackend(nullptr);
    }
    // The variable belongs to the whole process; tests that run later need SDL to choose its real
    // driver again.
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace kal::test
