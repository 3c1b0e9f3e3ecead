// The pictures example applet end to end: what the headless backend
// presents, and the same frame in a real window under a private X server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "support/frame_match.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "support/xvfb_session.h"

namespace kal::test {
namespace {

std::string Applet() { return std::string(KAL_BIN_DIR) + "/../examples/pictures.kla"; }

Picture HeadlessFrame(const TempDir& dir) {
    const std::string events = dir.Write("events.txt", "400 close\n");
    ProcessResult r = RunProcess({BinPath("kalimbra-player"), Applet()},
                                 {dir.path(),
                                  {"KALIMBRA_BACKEND=headless", "KALIMBRA_EVENTS=" + events,
                                   "KALIMBRA_FRAMES_DIR=" + dir.path()},
                                  {},
                                  60});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return ReadPicture(dir.path() + "/final.png");
}

TEST(PicturesExample, HeadlessFrameShowsEveryFormatTransformed) {
    TempDir dir;
    Picture frame = HeadlessFrame(dir);
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 240);
    // The mortar of the tiled BMP wall along the bottom.
    EXPECT_EQ(frame.At(5, 175), 0xD8C8B0u);
    // The badge's red disc (PNG with alpha) at the bottom centre.
    const uint32_t red = frame.At(160, 212);
    EXPECT_GT(red >> 16 & 0xFF, 0xB0u);
    EXPECT_LT(red >> 8 & 0xFF, 0x40u);
    // The gray copy of the JPEG part.
    const uint32_t gray = frame.At(220, 135);
    EXPECT_EQ(gray >> 16 & 0xFF, gray & 0xFF);
    EXPECT_EQ(gray >> 8 & 0xFF, gray & 0xFF);
    // The ILBM sun, copied from the scene.
    EXPECT_EQ(frame.At(250, 50) & 0xF0F0F0, 0xF0E050u);
}

TEST(PicturesExample, RealWindowShowsTheHeadlessFrame) {
    TempDir dir;
    Picture expected = HeadlessFrame(dir);
    ASSERT_EQ(expected.width, 320);
    XvfbSession x(800, 600);
    if (!x.Ok()) GTEST_SKIP() << "Xvfb cannot be started";
    const std::string shot = dir.path() + "/screen.png";
    bool taken = false;
    std::thread user([&] {
        unsigned long w = x.FindWindow("Pictures", 20000);
        if (!w) return;
        // Until the window shows the whole frame (the applet draws it in steps).
        WaitFor([&] { return x.Screenshot(shot) && DifferingPixels(ReadPicture(shot), expected) == 0; }, 30000);
        taken = x.Screenshot(shot);
        if (const char* shots = std::getenv("KALIMBRA_SCREENSHOT_DIR")) x.Screenshot(std::string(shots) + "/pictures.png");
        x.RequestClose(w);
    });
    // The child inherits these. The window system's libraries keep memory
    // until the process ends, so the real window runs without the leak
    // checker; the headless run above is leak-checked.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string savedAsan = asan ? asan : "";
    setenv("KALIMBRA_BACKEND", "sdl", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
    ProcessResult r = RunProcess({BinPath("kalimbra-player"), Applet()}, {dir.path(), {}, {}, 60});
    setenv("KALIMBRA_BACKEND", "headless", 1);
    if (asan) setenv("ASAN_OPTIONS", savedAsan.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    user.join();
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_TRUE(taken);
    EXPECT_EQ(DifferingPixels(ReadPicture(shot), expected), 0);
}

}  // namespace
}  // namespace kal::test
