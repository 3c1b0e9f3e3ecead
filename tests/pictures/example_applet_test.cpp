// The pictures example applet end to end: what the headless backend
// presents, and the same frame in a real window under a private X server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "imaging/picture_file.h"
#include "runtime/memory.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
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

// Pixels of the frame that the screenshot shows otherwise, or -1 when it
// does not show the frame at all.
int DifferingPixels(const Picture& screen, const Picture& expected) {
    int ox = 0, oy = 0;
    if (screen.width == 0 || !Locate(screen, expected, &ox, &oy)) return -1;
    int differing = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) differing += screen.At(ox + x, oy + y) != expected.At(x, y);
    return differing;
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
