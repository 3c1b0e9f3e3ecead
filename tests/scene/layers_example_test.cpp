// The layers example applet end to end: what it reports, what the headless
// backend presents at the end, and the same frame in a real window under a
// private X server.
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

std::string Applet() { return std::string(KAL_BIN_DIR) + "/../examples/layers.kla"; }
std::string ExamplePicture(const char* name) { return std::string(KAL_SOURCE_DIR) + "/examples/pictures/" + name; }

struct HeadlessRun {
    ProcessResult result;
    Picture frame;
};

HeadlessRun RunHeadless(const TempDir& dir) {
    const std::string events = dir.Write("events.txt", "3000 close\n");
    HeadlessRun run;
    run.result = RunProcess({BinPath("kalimbra-player"), Applet()},
                            {dir.path(),
                             {"KALIMBRA_BACKEND=headless", "KALIMBRA_EVENTS=" + events,
                              "KALIMBRA_FRAMES_DIR=" + dir.path()},
                             {},
                             60});
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
    EXPECT_EQ(run.result.err, "");
    run.frame = ReadPicture(dir.path() + "/final.png");
    return run;
}

int Channel(uint32_t rgb, int shift) { return static_cast<int>(rgb >> shift & 0xFF); }

TEST(LayersExample, ReportsTheCollisionAndTheStack) {
    TempDir dir;
    const HeadlessRun run = RunHeadless(dir);
    const std::string& out = run.result.out;
    EXPECT_NE(out.find("badges collide after 30 steps at 98 and 158\n"), std::string::npos) << out;
    EXPECT_NE(out.find("boxes touching at an edge collide: 0\n"), std::string::npos) << out;
    // Six bricks less the undone one, two photos, two badges; the swap put
    // the left badge on top.
    EXPECT_NE(out.find("Layers: 9\n"), std::string::npos) << out;
    EXPECT_NE(out.find("(5) BRUSH - X: 136 - Y: 176 - Width: 32 - Height: 32\n"), std::string::npos) << out;
    EXPECT_NE(out.find("(9) BRUSH - X: 98 - Y: 64 - Width: 64 - Height: 64\n"), std::string::npos) << out;
}

TEST(LayersExample, HeadlessFrameShowsEveryKindOfLayer) {
    TempDir dir;
    const Picture f = RunHeadless(dir).frame;
    const Picture scene = ReadPicture(ExamplePicture("scene.iff"));
    const Picture photo = ReadPicture(ExamplePicture("photo.jpg"));
    ASSERT_EQ(f.width, 320);
    ASSERT_EQ(f.height, 240);
    ASSERT_EQ(scene.width, 320);
    ASSERT_EQ(photo.width, 96);
    // Sky untouched; a brick, and the scene through its mortar.
    EXPECT_EQ(f.At(5, 5), scene.At(5, 5));
    EXPECT_EQ(f.At(8 + 4, 176 + 4), 0xA04828u);
    EXPECT_EQ(f.At(8 + 4, 176 + 15), scene.At(8 + 4, 176 + 15));
    // The undone brick left the scene exactly as it was under it.
    for (int y = 176; y < 208; ++y)
        for (int x = 168; x < 200; ++x) ASSERT_EQ(f.At(x, y), scene.At(x, y)) << x << "," << y;
    // The translucent photo mixes with the scene (40% see-through).
    for (int shift : {0, 8, 16}) {
        const int mixed = (Channel(photo.At(50, 40), shift) * 153 + Channel(scene.At(250, 180), shift) * 102) / 255;
        EXPECT_NEAR(Channel(f.At(250, 180), shift), mixed, 2) << shift;
    }
    // The warm photo leans towards orange: more red, less blue.
    const uint32_t warm = f.At(130 + 10, 16 + 10), plain = photo.At(10, 10);
    EXPECT_GT(Channel(warm, 16), Channel(plain, 16));
    EXPECT_LT(Channel(warm, 0), Channel(plain, 0));
    // The badges' opaque red discs where they came to rest.
    EXPECT_EQ(f.At(98 + 32, 64 + 16), 0xD02020u);
    EXPECT_EQ(f.At(158 + 32, 64 + 16), 0xD02020u);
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

// Pixels of the screenshot that differ from the frame, -1 when the frame
// is not found on it.
int Differing(const Picture& screen, const Picture& frame) {
    int ox = 0, oy = 0;
    if (screen.width == 0 || !Locate(screen, frame, &ox, &oy)) return -1;
    int differing = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) differing += screen.At(ox + x, oy + y) != frame.At(x, y);
    return differing;
}

TEST(LayersExample, RealWindowShowsTheHeadlessFrame) {
    TempDir dir;
    const Picture expected = RunHeadless(dir).frame;
    ASSERT_EQ(expected.width, 320);
    XvfbSession x(800, 600);
    if (!x.Ok()) GTEST_SKIP() << "Xvfb cannot be started";
    const std::string shot = dir.path() + "/screen.png";
    int differing = -2;  // no window
    std::thread user([&] {
        unsigned long w = x.FindWindow("Layers", 20000);
        if (!w) return;
        // The badges travel for a moment; on a busy machine longer. Look
        // until the window shows the last frame, or give up.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            differing = x.Screenshot(shot) ? Differing(ReadPicture(shot), expected) : -1;
        } while (differing != 0 && std::chrono::steady_clock::now() < deadline);
        if (const char* shots = std::getenv("KALIMBRA_SCREENSHOT_DIR")) x.Screenshot(std::string(shots) + "/layers.png");
        x.RequestClose(w);
    });
    // The window system's libraries keep memory until the process ends, so
    // the real window runs without the leak checker; the headless run above
    // is leak-checked.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string savedAsan = asan ? asan : "";
    setenv("KALIMBRA_BACKEND", "sdl", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
    ProcessResult r = RunProcess({BinPath("kalimbra-player"), Applet()}, {dir.path(), {}, {}, 90});
    setenv("KALIMBRA_BACKEND", "headless", 1);
    if (asan) setenv("ASAN_OPTIONS", savedAsan.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    user.join();
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("badges collide after 30 steps"), std::string::npos) << r.out;
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace kal::test
