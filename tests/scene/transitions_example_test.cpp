// The transitions example applet end to end on the headless backend: it
// runs through background pictures, the brush and the text object without
// an error, each effect named in the caption bar, and ends on a close
// request.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "imaging/picture_file.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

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

// The last frame after a close request atMs into the run.
Picture FrameAt(const TempDir& dir, int atMs) {
    const std::string events = dir.Write("events.txt", std::to_string(atMs) + " close\n");
    ProcessResult r = RunProcess({BinPath("kalimbra-player"), std::string(KAL_BIN_DIR) + "/../examples/transitions.kla"},
                                 {dir.path(),
                                  {"KALIMBRA_BACKEND=headless", "KALIMBRA_EVENTS=" + events,
                                   "KALIMBRA_FRAMES_DIR=" + dir.path()},
                                  {},
                                  60});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return ReadPicture(dir.path() + "/final.png");
}

// The caption bar, or an empty picture when the frame shows none: a frame
// closed in the middle of an effect shows the effect's completed picture
// without its caption.
std::vector<uint32_t> Caption(const Picture& frame) {
    int bar = 0, letters = 0;
    std::vector<uint32_t> caption;
    for (int y = 224; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            bar += frame.At(x, y) == 0x101010u;
            letters += frame.At(x, y) == 0xFFFFFFu;
            caption.push_back(frame.At(x, y));
        }
    if (bar < 320 * 16 / 2 || letters < 50) caption.clear();
    return caption;
}

TEST(TransitionsExample, CyclesThroughItsEffectsWithACaption) {
    // Closed at a second after another: every run ends cleanly, and the
    // frames between effects name several different ones.
    std::set<std::vector<uint32_t>> captions;
    int captioned = 0;
    for (int atMs = 1000; atMs <= 12000; atMs += 1000) {
        TempDir dir;
        const Picture frame = FrameAt(dir, atMs);
        ASSERT_EQ(frame.width, 320) << atMs;
        ASSERT_EQ(frame.height, 240) << atMs;
        const std::vector<uint32_t> caption = Caption(frame);
        if (caption.empty()) continue;
        ++captioned;
        captions.insert(caption);
    }
    EXPECT_GE(captioned, 4);
    EXPECT_GE(captions.size(), 3u);
}

}  // namespace
}  // namespace kal::test
