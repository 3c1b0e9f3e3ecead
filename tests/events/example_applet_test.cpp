// The events example end to end: the same user (hover and clicks on its
// buttons, arrow keys, the countdown) as an event script on the headless
// backend and through xdotool in a real window under a private X server
// leaves the same final frame.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/frame_match.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "support/xvfb_session.h"

namespace kal::test {
namespace {

std::string Applet() { return std::string(KAL_BIN_DIR) + "/../examples/events.kla"; }
std::string EventScript() { return std::string(KAL_SOURCE_DIR) + "/examples/events.events"; }

Picture HeadlessFrame(const TempDir& dir) {
    ProcessResult r = RunProcess({BinPath("kalimbra-player"), Applet(), "-QUIET"},
                                 {dir.path(),
                                  {"KALIMBRA_BACKEND=headless", "KALIMBRA_EVENTS=" + EventScript(),
                                   "KALIMBRA_FRAMES_DIR=" + dir.path()},
                                  {},
                                  60});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return ReadPicture(dir.path() + "/final.png");
}

TEST(EventsExample, TheHeadlessUserPaintsMovesAndCountsDown) {
    TempDir dir;
    Picture frame = HeadlessFrame(dir);
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 200);
    EXPECT_EQ(frame.At(176, 112), 0x30A040u);  // the square, painted green and moved to 168, 104
    EXPECT_EQ(frame.At(167, 112), 0xFFFFFFu);  // its outline
    EXPECT_EQ(frame.At(160, 128), 0x203040u);  // where it started
    EXPECT_EQ(frame.At(252, 28), 0xB0B0B0u);   // Start, lit: the pointer is on it
    EXPECT_EQ(frame.At(12, 28), 0xC03030u);    // Red, no longer lit
}

TEST(EventsExample, ARealWindowDrivenByXdotoolShowsTheSameFrame) {
    TempDir dir;
    Picture expected = HeadlessFrame(dir);
    ASSERT_EQ(expected.width, 320);
    XvfbSession x(800, 600);
    if (!x.Ok()) GTEST_SKIP() << "Xvfb cannot be started";
    const std::string shot = dir.File("screen.png");
    std::atomic<bool> done{false};
    std::thread user([&] {
        unsigned long w = x.FindWindow("Events", 20000);
        if (!w) return;
        const std::string id = std::to_string(w);
        x.XDoTool("windowfocus --sync " + id);
        // The steps of events.events, one xdotool call each.
        for (const char* step : {"mousemove --window %s 40 35", "click 1", "mousemove --window %s 110 35", "click 1",
                                 "key Right Right Right Up Up Left", "mousemove --window %s 280 35", "click 1"}) {
            std::string command = step;
            size_t at = command.find("%s");
            if (at != std::string::npos) command.replace(at, 2, id);
            x.XDoTool(command);
        }
        done = x.FindWindow("Events - done", 20000) != 0;
        WaitFor([&] { return x.Screenshot(shot) && DifferingPixels(ReadPicture(shot), expected) == 0; }, 20000);
        if (const char* shots = std::getenv("KALIMBRA_SCREENSHOT_DIR")) x.Screenshot(std::string(shots) + "/events.png");
        x.RequestClose(w);
    });
    ProcessResult r =
        RunProcess({BinPath("kalimbra-player"), Applet(), "-QUIET"}, {dir.path(), {"KALIMBRA_BACKEND=sdl"}, {}, 60});
    user.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(DifferingPixels(ReadPicture(shot), expected), 0);
}

}  // namespace
}  // namespace kal::test
