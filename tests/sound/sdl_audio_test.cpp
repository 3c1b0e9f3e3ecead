// The SDL audio device on SDL's disk driver: the real callback path,
// writing what the mixer produced to a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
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

// Looks every 5 ms, for at most 3 s.
bool Eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 600; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

std::atomic<int> g_renders{0};

bool CountRenders(void* user, int16_t* out, int frames) {
    ++g_renders;
    return MixerRender(user, out, frames);
}

TEST(SdlAudio, ADiskDriverWhoseFileFailsIsALostDevice) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
    ResetMixer();
    SdlAudioDevice device;
    ASSERT_EQ(device.Open(CountRenders, nullptr), kOk);
    EXPECT_TRUE(Eventually([&] { return device.Lost(); }));
    // SDL goes on calling the mixer at the device's rate.
    int renders = g_renders;
    EXPECT_TRUE(Eventually([&] { return g_renders > renders + 2; }));
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(device.Lost());
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

// A reader at the other end of a pipe listens until it has heard sound,
// then goes away while the sound plays on.
TEST(SdlAudio, ADeviceThatGoesAwayWhileASoundPlaysIsLost) {
    TempDir dir;
    std::string pipe = dir.File("out.pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Writing into the closed pipe fails instead of ending the process.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    std::atomic<bool> heard{false};
    std::thread listener([&] {
        int fd = open(pipe.c_str(), O_RDONLY);
        if (fd < 0) return;
        int16_t buffer[1024];
        ssize_t n;
        while (!heard && (n = read(fd, buffer, sizeof buffer)) > 0)
            for (ssize_t i = 0; i < n / 2; ++i) heard = heard || buffer[i] != 0;
        close(fd);
    });
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", pipe.c_str(), 1);
    ResetMixer();
    SamplePcm pcm;
    pcm.Allocate(1, 4800);
    for (size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = 1000;
    pcm.SetGuard();
    SdlAudioDevice device;
    ErrorCode opened = device.Open(MixerRender, nullptr);  // once the listener opened the pipe
    if (opened != kOk) close(open(pipe.c_str(), O_RDWR));  // lets the listener go
    if (opened != kOk) listener.join();
    ASSERT_EQ(opened, kOk);
    EXPECT_FALSE(device.Lost());
    SamplePlay play;
    play.pcm = &pcm;
    play.frequency = kMixRate;
    play.times = 0;  // endless
    ASSERT_EQ(PrepareSampleChannel(play), 0);
    StartPreparedChannels();
    listener.join();
    EXPECT_TRUE(heard);
    EXPECT_TRUE(Eventually([&] { return device.Lost(); }));
    EXPECT_EQ(ChannelStateAt(0), ChannelState::SamplePlaying);
    device.Close();
    ResetMixer();
    sigaction(SIGPIPE, &old, nullptr);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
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
