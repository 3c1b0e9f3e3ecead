// The SDL audio device on SDL's disk driver: the real callback path,
// writing what the mixer produced to a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sdl_audio.h"
#include "sound/mixer.h"
#include "sound/sound_test_files.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

TEST(SdlAudio, TheDiskDriverReceivesTheMixFrameForFrame) {
    TempDir dir;
    std::string file = dir.File("disk.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ResetMixer();
    SamplePcm pcm;
    pcm.Allocate(2, 4800);
    for (size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = static_cast<int16_t>(1 + (i * 97) % 20000);
    pcm.SetGuard();
    SdlAudioDevice device;
    ASSERT_EQ(device.Open(MixerRender, nullptr), kOk);
    EXPECT_TRUE(device.IsOpen());
    EXPECT_TRUE(device.RealTime());
    EXPECT_EQ(device.PeriodFrames(), kSdlAudioPeriod);
    SamplePlay play;
    play.pcm = &pcm;
    play.frequency = kMixRate;
    ASSERT_EQ(PrepareSampleChannel(play), 0);
    StartPreparedChannels();
    // 100 ms of sound: wait until the channel is free again, at most 2 s.
    for (int i = 0; i < 200 && ChannelStateAt(0) != ChannelState::Free; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ChannelStateAt(0), ChannelState::Free);
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    Pcm out = ReadRawPcm(file, 48000, 2);
    size_t start = 0;
    while (start < out.samples.size() && out.samples[start] == 0) ++start;
    ASSERT_EQ(start % 2, 0u);
    ASSERT_LE(start + pcm.frames * 2, out.samples.size());
    for (size_t i = 0; i < pcm.frames * 2u; ++i) ASSERT_EQ(out.samples[start + i], pcm.samples[i]) << i;
    // The sound started on a period's boundary.
    EXPECT_EQ((start / 2) % kSdlAudioPeriod, 0u);
}

TEST(SdlAudio, NoDriverMeansNoDevice) {
    setenv("SDL_AUDIODRIVER", "nonexistent-driver", 1);
    SdlAudioDevice device;
    EXPECT_EQ(device.Open(MixerRender, nullptr), kErrAudioDevice);
    EXPECT_FALSE(device.IsOpen());
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace kal::test
