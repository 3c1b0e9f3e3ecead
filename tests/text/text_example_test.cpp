// The text example applet end to end: typed input from the headless event
// script and what the final frame shows; then the same applet in a real
// window under a private X server, typed into with xdotool.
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

// Pixels are stored row by row from the top, one 0xRRGGBB value each with the top byte cleared. A
// width of 0 marks a picture that could not be loaded.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // There is no range check, so callers must stay inside the picture. Widening y first makes the
    // multiplication run in size_t.
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Pixels of exactly that colour in the rectangle.
    int Count(int x, int y, int w, int h, uint32_t rgb) const {
        int n = 0;
        // Each comparison adds 0 or 1. The rectangle is not clipped, so it has to lie wholly
        // inside the picture.
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) n += At(i, j) == rgb;
        return n;
    }
};

Picture ReadPicture(const std::string& path) {
    Picture p;
    LoadPictureRequest r;
    r.fileName = path.c_str();
    // A failed load gives back the empty picture, which is why the tests assert the size before
    // they look at a pixel.
    if (LoadPicture(&r) != kOk) return p;
    p.width = r.width;
    p.height = r.height;
    // Dropping the top byte lets a frame file and a screenshot be compared by colour alone.
    for (int i = 0; i < r.width * r.height; ++i) p.pixels.push_back(r.pixels[i] & 0xFFFFFF);
    return p;
}

std::string Applet() { return std::string(KAL_BIN_DIR) + "/../examples/text.kla"; }

Picture HeadlessFrame(const TempDir& dir, const std::string& keys) {
    // The close event at 6000 comes after the last key used here, at 3100, so the applet ends by
    // itself once it has handled the name.
    const std::string events = dir.Write("events.txt", keys + "6000 close\n");
    ProcessResult r = RunProcess({BinPath("kalimbra-player"), Applet()},
                                 {dir.path(),
                                  {"KALIMBRA_BACKEND=headless", "KALIMBRA_EVENTS=" + events,
                                   "KALIMBRA_FRAMES_DIR=" + dir.path()},
                                  {},
                                  60});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    // Anything written to stderr fails the test, even when the exit status is 0.
    EXPECT_EQ(r.err, "");
    return ReadPicture(dir.path() + "/final.png");
}

// Types A, n, x, takes the x back with BACKSPACE, then n and RETURN, so the name entered is "Ann"
// and the deletion is exercised too.
const char* kAnn = "3000 key shift+a\n3020 key n\n3040 key x\n3060 key BACKSPACE\n3080 key n\n3100 key RETURN\n";

TEST(TextExample, HeadlessFrameShowsEveryPart) {
    TempDir dir;
    const Picture f = HeadlessFrame(dir, kAnn);
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 360);
    // The built-in font's first line in white, the gold tag further down.
    EXPECT_GT(f.Count(16, 12, 300, 8, 0xFFFFFF), 100);
    EXPECT_GT(f.Count(16, 36, 300, 8, 0xFFD040), 10);
    // The converted font's line and the three aligned blocks.
    EXPECT_GT(f.Count(16, 60, 400, 18, 0xFFFFFF), 300);
    EXPECT_GT(f.Count(16, 120, 180, 54, 0xE0E0FF), 300);
    EXPECT_GT(f.Count(230, 120, 180, 54, 0xE0E0FF), 300);
    EXPECT_GT(f.Count(444, 120, 180, 54, 0xE0E0FF), 300);
    // The text object came to rest in the middle.
    EXPECT_GT(f.Count(220, 228, 200, 8, 0xFFE080), 100);
    // The same rows hold none of the colour in columns 0 to 199, so the text is not still on its
    // way in from the left.
    EXPECT_EQ(f.Count(0, 228, 200, 8, 0xFFE080), 0);
    // The typed name and the answer.
    EXPECT_GT(f.Count(100, 270, 60, 18, 0xFFFFFF), 50);
    EXPECT_GT(f.Count(16, 300, 120, 18, 0xFFD040), 150);
}

TEST(TextExample, WhatIsTypedIsWhatIsShown) {
    TempDir a, b;
    const Picture ann = HeadlessFrame(a, kAnn);
    const Picture bob = HeadlessFrame(b, "3000 key shift+b\n3020 key o\n3040 key b\n3100 key RETURN\n");
    ASSERT_EQ(ann.width, 640);
    ASSERT_EQ(bob.width, 640);
    int differing = 0;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x) differing += ann.At(x, y) != bob.At(x, y);
    // The two names and answers must differ visibly; without this the equality check below would
    // also pass if typing had no effect.
    EXPECT_GT(differing, 50);
    // Everything above the prompt is the same.
    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(ann.At(x, y), bob.At(x, y)) << x << "," << y;
}

bool Locate(const Picture& screen, const Picture& frame, int* ox, int* oy) {
    // The bounds keep the frame wholly on the screen. For 640x360 on 1024x768, x runs from 0 to
    // 384 and y from 0 to 408.
    for (int y = 0; y + frame.height <= screen.height; ++y)
        for (int x = 0; x + frame.width <= screen.width; ++x) {
            const int px[] = {0, frame.width - 1, frame.width / 2, 0, frame.width - 1};
            const int py[] = {0, 0, frame.height / 2, frame.height - 1, frame.height - 1};
            bool match = true;
            // Compares only the four corners and the centre and stops at the first mismatch. This
            // finds a likely position cheaply; the caller still has to compare every pixel.
            for (int i = 0; i < 5 && match; ++i) match = screen.At(x + px[i], y + py[i]) == frame.At(px[i], py[i]);
            if (match) {
                *ox = x;
                *oy = y;
                return true;
            }
        }
    return false;
}

TEST(TextExample, RealWindowTypedWithXdotoolShowsTheHeadlessFrame) {
    TempDir dir;
    const Picture expected = HeadlessFrame(dir, kAnn);
    ASSERT_EQ(expected.width, 640);
    XvfbSession x(1024, 768);
    if (!x.Ok()) GTEST_SKIP() << "Xvfb cannot be started";
    const std::string shot = dir.path() + "/screen.png";
    bool taken = false;
    // The typing needs its own thread because the main thread is busy in RunProcess until the
    // player exits, and it is this thread's close request that ends the player.
    std::thread user([&] {
        unsigned long w = x.FindWindow("Text", 20000);
        if (!w) return;
        // The text object's journey takes about a second and a half.
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        const std::string id = std::to_string(w);
        // The window has to be active before the keys are sent, or they would go elsewhere; --sync
        // waits for that.
        x.XDoTool("windowactivate --sync " + id);
        // Together with the next call this enters the same keys as kAnn, so both runs must end
        // with "Ann".
        x.XDoTool("type --delay 60 Anx");
        x.XDoTool("key --delay 60 BackSpace n Return");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // The picture has to be taken before the close request, while the window still exists.
        taken = x.Screenshot(shot);
        if (const char* shots = std::getenv("KALIMBRA_SCREENSHOT_DIR")) x.Screenshot(std::string(shots) + "/text.png");
        x.RequestClose(w);
    });
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The value is copied because the setenv below may overwrite or release the storage that
    // getenv pointed to.
    const std::string savedAsan = asan ? asan : "";
    setenv("KALIMBRA_BACKEND", "sdl", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
    ProcessResult r = RunProcess({BinPath("kalimbra-player"), Applet()}, {dir.path(), {}, {}, 60});
    // The environment belongs to the whole test process, so the headless backend is selected again
    // for whatever runs next.
    setenv("KALIMBRA_BACKEND", "headless", 1);
    if (asan) setenv("ASAN_OPTIONS", savedAsan.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    // Joining first makes it valid to read `taken`, which the other thread writes.
    user.join();
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_TRUE(taken);
    const Picture screen = ReadPicture(shot);
    int ox = 0, oy = 0;
    ASSERT_TRUE(Locate(screen, expected, &ox, &oy));
    int differing = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x2 = 0; x2 < expected.width; ++x2) differing += screen.At(ox + x2, oy + y) != expected.At(x2, y);
    // No tolerance: the window must show exactly the pixels of the headless frame.
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace kal::test
