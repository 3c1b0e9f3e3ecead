// The audio device going away while sounds play (the headless sink
// unplugged, or its recording failing): the sounds stop, the no-sound flag
// is set, the script runs on with every sound command doing nothing, and
// the waits for sounds end instead of waiting for ever.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/headless_backend.h"
#include "platform/timer_service.h"
#include "sound/mixer.h"
#include "sound/module_builder.h"
#include "sound/music.h"
#include "sound/sound_device.h"
#include "sound/sound_script_fixture.h"

namespace kal::test {
namespace {

class DeviceLoss : public SoundScriptTest {
protected:
    void SetUp() override {
        SoundScriptTest::SetUp();
        if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
        Synth(dir, "tone.wav", {"-r", "48000", "-c", "2", "-b", "16"}, "0.2",
              {"sine", "440", "vol", "0.5", "dcshift", "0.25"});
        Synth(dir, "theme.wav", {"-r", "44100", "-c", "2", "-b", "16"}, "0.5", {"sine", "220", "sine", "330"});
        // One pattern of a held note, played endlessly.
        std::vector<uint8_t> module =
            ModuleBuilder().FlatSample(1, 2000, 40, 64, 0, 1000).Orders({0}).Note(0, 0, 0, kC2, 1).Build();
        std::ofstream(dir.File("song.mod"), std::ios::binary)
            .write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
    }
    HeadlessAudioDevice& Sink() { return static_cast<HeadlessBackend*>(TheBackend())->HeadlessAudio(); }
    // Sample 1 and stream 2 playing endlessly: two channels, a streamer thread.
    void PlayEndlessly() {
        Run("LoadSample(1, " + Quoted("tone.wav") + ")\nPlaySample(1, 0)\nOpenMusic(2, " + Quoted("theme.wav") +
            ")\nPlayMusic(2, 0)\n");
        ASSERT_EQ(code, kOk);
        ASSERT_EQ(FreeChannelCount(), kChannelCount - 2);
    }
    // Nothing plays, nothing streams, the device is closed, no-sound is set.
    void ExpectSilenced() {
        EXPECT_TRUE(NoSound());
        EXPECT_FALSE(SoundDeviceOpen());
        EXPECT_EQ(FreeChannelCount(), kChannelCount);
        Music* music = MusicObjects().Find(2);
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(music->play, nullptr);  // the streamer thread was joined
        EXPECT_EQ(PlayingMusic(), nullptr);
    }
    // Calls Disconnect at `ms` on the player's clock while a script runs.
    int DisconnectAfter(int ms) {
        return AddTimer(int64_t{ms} * 1000, 0, [this] { Sink().Disconnect(); });
    }
};

TEST_F(DeviceLoss, TheNextSoundCommandFindsTheDeviceGoneAndEverythingStopped) {
    PlayEndlessly();
    Sink().Disconnect();
    std::string out = Run("out(IsSound(), IsSamplePlaying(1))\nPlaySample(1, 0)\nPlayMusic(2)\n"
                          "LoadSample(3, " + Quoted("missing.wav") + ")\nSetVolume(1, 10)\n"
                          "WaitSampleEnd(1)\nout(IsSamplePlaying(1), IsSound())\n");
    EXPECT_EQ(code, kOk);
    EXPECT_EQ(out, "0 0\n0 0\n");
    ExpectSilenced();
}

TEST_F(DeviceLoss, AWaitForAnEndlessSampleEndsWhenTheDeviceGoes) {
    PlayEndlessly();
    int64_t start = Now();
    int timer = DisconnectAfter(300);
    std::string out = Run("WaitSampleEnd(1)\nout(IsSound())\n");
    RemoveTimer(timer);
    EXPECT_EQ(code, kOk);
    EXPECT_EQ(out, "0\n");
    // The virtual clock runs ahead while the wait looks; it ended after the
    // device went, and did not wait for ever.
    EXPECT_GE(Now() - start, 300000);
    ExpectSilenced();
}

TEST_F(DeviceLoss, AWaitForAModulePositionEndsWhenTheDeviceGoes) {
    Run("OpenMusic(2, " + Quoted("theme.wav") + ")\nOpenMusic(4, " + Quoted("song.mod") + ")\nPlayMusic(4, 0)\n");
    ASSERT_EQ(code, kOk);
    ASSERT_EQ(FreeChannelCount(), kChannelCount - 1);
    int timer = DisconnectAfter(200);
    std::string out = Run("WaitSongPosition(100)\nout(GetSongPosition())\n");
    RemoveTimer(timer);
    EXPECT_EQ(code, kOk);
    EXPECT_EQ(out, "-1\n");
    ExpectSilenced();
}

TEST_F(DeviceLoss, ARecordingThatCannotBeWrittenIsADeviceGone) {
    Sink().SetOutputPath("/dev/full");
    PlayEndlessly();
    // The first full buffer of the recording fails to be written.
    std::string out = Run("Wait(200)\nout(IsSound(), IsSamplePlaying(1))\n");
    EXPECT_EQ(code, kOk);
    EXPECT_EQ(out, "0 0\n");
    ExpectSilenced();
}

}  // namespace
}  // namespace kal::test
