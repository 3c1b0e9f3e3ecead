// The draw example applet end to end: what the headless backend presents,
// and the same frame in a real window under a private X server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "imaging/picture_file.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/xvfb_session.h"

namespace kal::test {
namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Picture ReadPicture(const std::string& path) {
    Picture p;
    LoadPictureRequest r;
    r.fileName = path.c_str();
    if (LoadPicture(&r) != kOk) return p;
    p.width = r.width;
    p.height = r.height;
    for (int i = 0; i < r.width * r.height; ++i) p.pixels.push_back(r.pixels[i] & 0xFFFFFF);
    return p;
}

std::string Applet() { return std::string(KAL_BIN_DIR) + "/../examples/draw.kla"; }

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

// Where the frame lies in the screenshot (the first offset whose corners
// and centre match), or false.
bool Locate(const Picture& screen, const Picture& frame, int* ox, int* oy) {
    for (int y = 0; y + frame.height <= screen.height; ++y)
        for (int x = 0; x + frame.width <= screen.width; ++x) {
            const int px[] = {0, frame.width - 1, frame.width / 2, 0, frame.width - 1};
            const int py[] = {0, 0, frame.height / 2, frame.height - 1, frame.height - 1};
            bool match = true;
            for (int i = 0; i < 5 && match; ++i) match = screen.At(x + px[i], y + py[i]) == frame.At(px[i], py[i]);
            if (match) {
                *ox = x;
                *oy = y;
                return true;
            }
        }
    return false;
}

TEST(DrawExample, HeadlessFrameShowsEveryShapeAndStyle) {
    TempDir dir;
    Picture frame = HeadlessFrame(dir);
    ASSERT_EQ(frame.width, 480);
    ASSERT_EQ(frame.height, 360);
    const uint32_t background = 0x182030;
    // The filled light box of the second row, inside the outline row's box.
    EXPECT_EQ(frame.At(30, 66), 0xE0E0E0u);
    EXPECT_EQ(frame.At(30, 20), background);
    EXPECT_EQ(frame.At(9, 7), 0xE0E0E0u);
    // The filled circle of the second row and its anti-aliased rim.
    EXPECT_EQ(frame.At(195, 67), 0xFFC040u);
    // The checked texture fills the first shape of the last row.
    const uint32_t t1 = frame.At(20, 152), t2 = frame.At(24, 152);
    EXPECT_TRUE((t1 == 0xD0A040u && t2 == 0x806020u) || (t1 == 0x806020u && t2 == 0xD0A040u));
    // The star of the shaped clip region is filled; its corners are not.
    EXPECT_NE(frame.At(350, 250), background);
    EXPECT_EQ(frame.At(305, 205), background);
    // The brush shows the ellipse drawn into it.
    EXPECT_EQ(frame.At(195, 230), 0xC04020u);
}

TEST(DrawExample, RealWindowShowsTheHeadlessFrame) {
    TempDir dir;
    Picture expected = HeadlessFrame(dir);
    ASSERT_EQ(expected.width, 480);
    XvfbSession x(800, 600);
    if (!x.Ok()) GTEST_SKIP() << "Xvfb cannot be started";
    const std::string shot = dir.path() + "/screen.png";
    bool taken = false;
    std::thread user([&] {
        unsigned long w = x.FindWindow("Draw", 20000);
        if (!w) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        taken = x.Screenshot(shot);
        if (const char* shots = std::getenv("KALIMBRA_SCREENSHOT_DIR")) x.Screenshot(std::string(shots) + "/draw.png");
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
    Picture screen = ReadPicture(shot);
    int ox = 0, oy = 0;
    ASSERT_TRUE(Locate(screen, expected, &ox, &oy));
    int differing = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x2 = 0; x2 < expected.width; ++x2) differing += screen.At(ox + x2, oy + y) != expected.At(x2, y);
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace kal::test
