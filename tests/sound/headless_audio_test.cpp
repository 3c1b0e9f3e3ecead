// The headless audio sink: the mix follows the clock exactly, and what it
// mixed is recorded.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/headless_audio.h"
#include "sound/sound_test_files.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

std::atomic<int64_t> g_frames{0};
std::atomic<bool> g_busy{false};

// A counter as the mix: every frame holds the number of frames before it.
bool Count(void*, int16_t* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        out[2 * i] = static_cast<int16_t>(g_frames + i);
        out[2 * i + 1] = 1;
    }
    g_frames += frames;
    return g_busy;
}

TEST(HeadlessAudio, MixesExactlyAsFastAsTheClockRuns) {
    InitClock(true);
    TempDir dir;
    HeadlessAudioDevice device(nullptr);
    device.SetOutputPath(dir.File("out.wav"));
    g_frames = 0;
    g_busy = true;
    ASSERT_EQ(device.Open(Count, nullptr), kOk);
    EXPECT_FALSE(device.RealTime());
    int64_t opened = ClockMicros();
    ClockAdvanceTo(opened + 1234567);
    // Real time runs on too: what was due before and after the catch-up
    // bounds what it mixed.
    int64_t dueBefore = (ClockMicros() - opened) * 48000 / 1000000;
    device.CatchUp();
    int64_t dueAfter = (ClockMicros() - opened) * 48000 / 1000000;
    EXPECT_GE(device.FramesRendered(), dueBefore);
    EXPECT_LE(device.FramesRendered(), dueAfter);
    EXPECT_GE(device.FramesRendered(), 1234567 * 48 / 1000);
    // Nothing plays: the time passes as silence without mixing.
    g_busy = false;
    device.CatchUp();
    int64_t mixed = g_frames;
    ClockAdvanceTo(ClockMicros() + 500000);
    device.CatchUp();
    EXPECT_LE(g_frames - mixed, 0);
    int64_t total = device.FramesRendered();
    device.Close();
    Pcm out = ReadWav16(dir.File("out.wav"));
    EXPECT_EQ(out.rate, 48000);
    EXPECT_EQ(out.channels, 2);
    EXPECT_GE(static_cast<int64_t>(out.Frames()), total);
    EXPECT_EQ(out.samples[2 * 1000], static_cast<int16_t>(1000));
    EXPECT_EQ(out.samples[2 * (out.Frames() - 1) + 1], 0);
}

TEST(HeadlessAudio, NoneMeansThereIsNoDevice) {
    setenv("KALIMBRA_AUDIO", "none", 1);
    HeadlessAudioDevice device(nullptr);
    EXPECT_EQ(device.Open(Count, nullptr), kErrAudioDevice);
    EXPECT_FALSE(device.IsOpen());
    unsetenv("KALIMBRA_AUDIO");
}

}  // namespace
}  // namespace kal::test
