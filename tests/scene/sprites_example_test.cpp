// The sprites example applet end to end: what the headless backend shows
// at the end, and the same picture in a real window under a private X server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "imaging/picture_file.h"
#include "scene/anim_decoder.h"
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

// Frame 0 of one of the example's anims.
Picture AnimFrame(const std::string& name) {
    Picture p;
    AnimDecoderHandle d;
    if (OpenAnimDecoder((std::string(KAL_SOURCE_DIR) + "/examples/anims/" + name).c_str(), &d) != kOk) return p;
    const uint32_t* pixels = DecodeAnimFrame(d.get(), 0);
    if (!pixels) return p;
    p.width = d->width;
    p.height = d->height;
    p.pixels.assign(pixels, pixels + static_cast<size_t>(d->width) * d->height);
    return p;
}

std::string Applet() { return std::string(KAL_BIN_DIR) + "/../examples/sprites.kla"; }

Picture HeadlessFrame(const TempDir& dir) {
    const std::string events = dir.Write("events.txt", "20000 close\n");
    ProcessOptions o;
    o.workingDir = dir.path();
    o.env = {"KALIMBRA_BACKEND=headless", "KALIMBRA_EVENTS=" + events, "KALIMBRA_FRAMES_DIR=" + dir.path()};
    ProcessResult r = RunProcess({BinPath("kalimbra-player"), Applet()}, o);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return ReadPicture(dir.path() + "/final.png");
}

TEST(SpritesExample, HeadlessFrameShowsSpritesAnimsAndTheMovedLayer) {
    TempDir dir;
    const Picture frame = HeadlessFrame(dir);
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 240);
    const Picture scene = ReadPicture(std::string(KAL_SOURCE_DIR) + "/examples/pictures/scene.iff");
    const Picture spinner = AnimFrame("spinner.anim"), walker = AnimFrame("walker.anim");
    ASSERT_EQ(scene.width, 320);
    ASSERT_EQ(spinner.width, 48);
    ASSERT_EQ(walker.width, 40);
    // The spinner played from disk at the top right: its black corners are
    // transparent, its hub shows.
    EXPECT_EQ(frame.At(272, 0), scene.At(272, 0));
    EXPECT_EQ(frame.At(296, 24), spinner.At(24, 24));
    // The walker, moved as a layer, stopped at (60, 100) with its sky.
    EXPECT_EQ(frame.At(61, 101), walker.At(1, 1));
    EXPECT_EQ(frame.At(59, 101), scene.At(59, 101));
    // The spinner played in place at (20, 150), and the balls left painted
    // where their moves ended.
    EXPECT_EQ(frame.At(44, 174), spinner.At(24, 24));
    EXPECT_NE(frame.At(268, 208), scene.At(268, 208));
    EXPECT_NE(frame.At(288, 148), scene.At(288, 148));
}

// Where the frame is on the screen (matched at its corners and centre).
bool Locate(const Picture& screen, const Picture& frame, int* ox, int* oy) {
    const int px[] = {0, frame.width - 1, frame.width / 2, 0, frame.width - 1};
    const int py[] = {0, 0, frame.height / 2, frame.height - 1, frame.height - 1};
    for (int y = 0; y + frame.height <= screen.height; ++y)
        for (int x = 0; x + frame.width <= screen.width; ++x) {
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

// Pixels of the frame that differ on the screen; -1 when it is not there.
int Differing(const Picture& screen, const Picture& frame) {
    int ox = 0, oy = 0;
    if (!Locate(screen, frame, &ox, &oy)) return -1;
    int differing = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) differing += screen.At(ox + x, oy + y) != frame.At(x, y);
    return differing;
}

TEST(SpritesExample, RealWindowShowsTheHeadlessFrame) {
    TempDir dir;
    const Picture expected = HeadlessFrame(dir);
    ASSERT_EQ(expected.width, 320);
    XvfbSession x(800, 600);
    if (!x.Ok()) GTEST_SKIP() << "Xvfb cannot be started";
    const std::string shot = dir.path() + "/screen.png";
    int differing = -1;
    std::thread user([&] {
        unsigned long w = x.FindWindow("Sprites", 20000);
        if (!w) return;
        // The applet ends on a still picture; look until the window shows
        // the headless frame (or give up after a generous time, keeping the
        // last screen for the report).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(45);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!x.Screenshot(shot)) break;
            differing = Differing(ReadPicture(shot), expected);
            if (differing == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        if (const char* shots = std::getenv("KALIMBRA_SCREENSHOT_DIR")) x.Screenshot(std::string(shots) + "/sprites.png");
        x.RequestClose(w);
    });
    // The window system's libraries keep memory until the process ends, so
    // the real window runs without the leak checker.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string savedAsan = asan ? asan : "";
    setenv("KALIMBRA_BACKEND", "sdl", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
    ProcessOptions o;
    o.workingDir = dir.path();
    o.timeoutSeconds = 90;
    ProcessResult r = RunProcess({BinPath("kalimbra-player"), Applet()}, o);
    setenv("KALIMBRA_BACKEND", "headless", 1);
    if (asan) setenv("ASAN_OPTIONS", savedAsan.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    user.join();
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(differing, 0) << "-1: the frame is not on the screen (" << shot << ")";
}

}  // namespace
}  // namespace kal::test
