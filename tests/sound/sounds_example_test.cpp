// The sounds example end to end on the headless backend, driven by its
// event script and listened to through the recording: the drums, the
// stream with its pause, the module, and the notes its keys play, each at
// its pitch and on its side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "sound/sound_test_files.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

std::string Applet() { return std::string(KAL_BIN_DIR) + "/../examples/sounds.kla"; }
std::string EventScript() { return std::string(KAL_SOURCE_DIR) + "/examples/sounds.events"; }

struct Span {
    size_t first = 0, end = 0;  // frames
    // How much of the difference belongs to each side: a sound on the left
    // only is all of left - right, one on the right only all of right - left.
    double left = 0, right = 0;
};

// Stretches where the two sides differ, parted by at least `gap` frames
// where they are equal. Everything the example plays in the middle (the
// drums) is equal on both sides; its notes are panned to one side.
std::vector<Span> SidedSpans(const Pcm& pcm, size_t gap) {
    std::vector<Span> spans;
    size_t lastDiffering = 0;
    for (size_t i = 0; i < pcm.Frames(); ++i) {
        int l = pcm.samples[2 * i], r = pcm.samples[2 * i + 1];
        if (l == r) continue;
        if (spans.empty() || i - lastDiffering > gap) spans.push_back(Span{i, i + 1, 0, 0});
        lastDiffering = i;
        spans.back().end = i + 1;
    }
    for (Span& s : spans)
        for (size_t i = s.first; i < s.end; ++i) {
            double l = pcm.samples[2 * i], r = pcm.samples[2 * i + 1];
            s.left += (l - r) * l;
            s.right += (r - l) * r;
        }
    return spans;
}

TEST(SoundsExample, KeysPlayNotesOverTheDrumsThenTheStreamAndTheModulePlay) {
    TempDir dir;
    ProcessResult r = RunProcess({BinPath("kalimbra-player"), Applet(), "-QUIET"},
                                 {dir.path(),
                                  {"KALIMBRA_BACKEND=headless", "KALIMBRA_EVENTS=" + EventScript(),
                                   "KALIMBRA_AUDIO_OUT=" + dir.File("out.wav")},
                                  {},
                                  120});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Drums\nStream\nStream paused\nStream resumed\nModule\nModule: back to position 1\nBye.\n");
    Pcm out = ReadWav16(dir.File("out.wav"));
    ASSERT_EQ(out.rate, 48000);
    // Key 1 at 0.5 s and key 8 at 1.5 s, while only the drums play: the
    // first two sided stretches. Then the stream (not the same on both
    // sides) begins after the drums' four seconds.
    std::vector<Span> spans = SidedSpans(out, 4800);
    ASSERT_GE(spans.size(), 3u);
    const Span& low = spans[0];
    const Span& high = spans[1];
    EXPECT_NEAR(double(high.first - low.first), 48000.0, 4800.0);
    // The lowest note on the left, the highest on the right.
    EXPECT_GT(low.left, 4 * std::abs(low.right));
    EXPECT_GT(high.right, 4 * std::abs(high.left));
    // An octave apart: the high note is the sample played twice as fast
    // (0.6 s against 0.3 s, the last of each fading below one step).
    double lowLength = double(low.end - low.first), highLength = double(high.end - high.first);
    EXPECT_GT(lowLength, 0.5 * 48000);
    EXPECT_LE(lowLength, 0.6 * 48000);
    EXPECT_NEAR(lowLength / highLength, 2.0, 0.1);
    EXPECT_GT(spans[2].first - low.first, size_t{3 * 48000});
}

}  // namespace
}  // namespace kal::test
