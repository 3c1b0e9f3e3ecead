// The sample commands run by scripts on the headless backend, heard
// through the recording of the mix.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/attributes.h"
#include "runtime/error_state.h"
#include "sound/sound_script_fixture.h"

namespace kal::test {
namespace {

// Runs sample commands from scripts and judges them by the recorded mix, the queued events and
// what the scripts print. A sample at 48000 Hz and full volume passes through unchanged, so exact
// values can be compared; for a resampled one only the length and the likeness to sox's result are
// checked. A script stops at its first error, which Run leaves in code, so the command expected to
// fail comes last and a printed marker shows how far the script got.
class SampleCommands : public SoundScriptTest {
protected:
    void SetUp() override {
        SoundScriptTest::SetUp();
        if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    }
    // Two tones above the zero line (they start away from 0 and have no
    // stretch of silence).
    std::string Square(const std::string& name, const std::string& rate, const std::string& channels,
                       const std::string& seconds) {
        return Synth(dir, name, {"-r", rate, "-c", channels, "-b", "16"}, seconds,
                     {"sine", "440", "sine", "300", "vol", "0.5", "dcshift", "0.25"});
    }
};

// The time is in milliseconds since the play began, and starts is the number of passes begun so
// far.
bool Is(const SoundEvent& e, SoundEventType type, int id, int time, int starts) {
    return e.type == type && e.id == id && e.time == time && e.starts == starts;
}

TEST_F(SampleCommands, ASampleAtTheDeviceRateAndFullVolumeIsItsPcm) {
    Square("tone.wav", "48000", "2", "0.25");
    Pcm pcm = SoxPcm(dir, "tone.wav");
    Run("LoadSample(1, " + Quoted("tone.wav") + ")\nPlaySample(1)\nWaitSampleEnd(1)\nWait(50)\n");
    ASSERT_EQ(code, kOk);
    Pcm out = Recorded();
    size_t start = FirstSound(out);
    // Guards the iterators below, which must not run past the recording.
    ASSERT_LT(start + pcm.Frames(), out.Frames());
    EXPECT_EQ(std::vector<int16_t>(out.samples.begin() + 2 * start, out.samples.begin() + 2 * (start + pcm.Frames())),
              pcm.samples);
    // FirstSound gives the frame count when it finds nothing, so this says that silence follows to
    // the end.
    EXPECT_EQ(FirstSound(out, start + pcm.Frames()), out.Frames());
}

TEST_F(SampleCommands, AResampledSampleSoundsLikeSoxResamplingIt) {
    Square("low.wav", "22050", "2", "0.3");
    ASSERT_TRUE(RunTool(dir, {"sox", "-D", "low.wav", "-r", "48000", "sox48.wav"}));
    Pcm ref = SoxPcm(dir, "sox48.wav");
    Run("LoadSample(1, " + Quoted("low.wav") + ")\nPlaySample(1)\nWaitSampleEnd(1)\nWait(50)\n");
    ASSERT_EQ(code, kOk);
    Pcm out = Recorded();
    size_t start = FirstSound(out);
    size_t end = SilenceAfter(out, start, 480);
    EXPECT_NEAR(static_cast<double>(end - start), static_cast<double>(ref.Frames()), 3.0);
    for (int side = 0; side < 2; ++side)
        EXPECT_GT(Correlation(ChannelOf(out, side, start + 100, 12000), ChannelOf(ref, side, 100, 12000)), 0.99)
            << side;
}

TEST_F(SampleCommands, PassesQueueLoopEventsAndAnEndEvent) {
    Square("half.wav", "48000", "1", "0.5");
    InstallSoundHandlers(true);
    Run("LoadSample(1, " + Quoted("half.wav") + ")\nPlaySample(1, 3)\nWaitSampleEnd(1)\n");
    ASSERT_EQ(code, kOk);
    std::vector<SoundEvent> e = Events();
    ASSERT_EQ(e.size(), 4u);
    // Already the first start queues a loop event, so three passes give three of them, at 0, 500
    // and 1000 ms, and then the end at 1500.
    EXPECT_TRUE(Is(e[0], SoundEventType::SampleLoop, 1, 0, 1));
    EXPECT_TRUE(Is(e[1], SoundEventType::SampleLoop, 1, 500, 2));
    EXPECT_TRUE(Is(e[2], SoundEventType::SampleLoop, 1, 1000, 3));
    EXPECT_TRUE(Is(e[3], SoundEventType::SampleEnd, 1, 1500, 3));
    Pcm out = Recorded();
    size_t start = FirstSound(out);
    EXPECT_EQ(SilenceAfter(out, start, 100) - start, 72000u);
}

TEST_F(SampleCommands, WaitSampleEndReturnsWhenTheSoundHasBeenHeard) {
    Square("half.wav", "48000", "1", "0.5");
    // Loaded in a script of its own, so that the time taken below does not include the loading.
    Run("LoadSample(1, " + Quoted("half.wav") + ")\n");
    int64_t start = Now();
    Run("PlaySample(1, 2)\nWaitSampleEnd(1)\nout(IsSamplePlaying(1))\n");
    int64_t waited = Now() - start;
    // Times are in microseconds: two passes of 0.5 s are 1000000. Returning early is an error,
    // while up to 30 ms late, one and a half ticks, is allowed.
    EXPECT_GE(waited, 1000000);
    EXPECT_LT(waited, 1030000);
}

TEST_F(SampleCommands, ATimedPlayCutsTheLastPass) {
    Square("half.wav", "48000", "1", "0.5");
    InstallSoundHandlers(true);
    // 1200 ms make two whole passes of 500 and 200 of a third, hence three starts and 57600 frames
    // at 48000 Hz.
    std::string o = Run("LoadSample(1, " + Quoted("half.wav") +
                        ")\nPlaySample(1, {time = 1200, volume = 32})\nWaitSampleEnd(1)\nout(IsSamplePlaying(1))\n");
    ASSERT_EQ(code, kOk);
    EXPECT_EQ(o, "0\n");
    std::vector<SoundEvent> e = Events();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_TRUE(Is(e[3], SoundEventType::SampleEnd, 1, 1200, 3));
    Pcm out = Recorded();
    size_t start = FirstSound(out);
    EXPECT_EQ(SilenceAfter(out, start, 100) - start, 57600u);
}

TEST_F(SampleCommands, ANinthSoundFindsNoChannel) {
    // A count of 0 repeats without end. The test needs that, as three values at 8000 Hz last under
    // half a millisecond and would be over before the ninth sound is tried.
    std::string s = "For i = 1 To 9\n  CreateSample(i, {10, 20, 30}, 8000)\nNext\n"
                    "For i = 1 To 8\n  PlaySample(i, 0)\nNext\nout(\"eight\")\nPlaySample(9)\nout(\"nine\")\n";
    EXPECT_EQ(Run(s), "eight\n");
    EXPECT_EQ(code, kErrAudioChannel);
}

TEST_F(SampleCommands, PlaySampleStartsUpToFourTogether) {
    Square("a.wav", "48000", "1", "0.1");
    Run("LoadSample(1, " + Quoted("a.wav") + ")\nLoadSample(2, " + Quoted("a.wav") +
        ")\nSetPanning(1, #LEFT)\nSetPanning(2, #RIGHT)\nPlaySample(1, 1, 2)\nWaitSampleEnd(2)\n");
    ASSERT_EQ(code, kOk);
    Pcm out = Recorded();
    // Both sides begin on the same frame.
    size_t start = FirstSound(out);
    // Each side carries only its own sample, so sound on both in the very first frame proves a
    // common start.
    EXPECT_NE(out.samples[2 * start], 0);
    EXPECT_NE(out.samples[2 * start + 1], 0);
}

struct ErrorCase {
    std::string script;
    ErrorCode code;
};

TEST_F(SampleCommands, ErrorsOfTheSampleCommands) {
    dir.Write("text.txt", "not a sound\n");
    Square("a.wav", "48000", "1", "0.05");
    std::string text = Quoted("text.txt"), wav = Quoted("a.wav");
    // PlaySample takes pairs of id and count, so the script with nine arguments goes one past the
    // four pairs a call can start.
    const ErrorCase cases[] = {
        {"LoadSample(1, \"/nonexistent.wav\")", kErrCannotReadFile},
        {"LoadSample(1, " + text + ")", kErrCannotLoadSample},
        {"PlaySample(5)", kErrSampleNotFound},
        {"StopSample(5)", kErrSampleNotFound},
        {"FreeSample(5)", kErrSampleNotFound},
        {"SetVolume(5, 10)", kErrSampleNotFound},
        {"CreateSample(1, {}, 8000)", kErrWrongUsage},
        {"CreateSample(1, {1, 2, \"x\"}, 8000)", kErrNumberFieldExpected},
        {"CreateSample(1, {1, 2}, 50)", kErrSampleToSoundCard},
        {"LoadSample(1, " + wav + ")\nPlaySample(1, {time = 0})", kErrWrongUsage},
        {"LoadSample(1, " + wav + ")\nPlaySample(1, 1, 1, 1, 1, 1, 1, 1, 1)", kErrWrongUsage},
        {"LoadSample(1, " + wav + ")\nSetVolume(1, \"150%\")", kErrPercentFormat},
    };
    for (const ErrorCase& c : cases) {
        Run(c.script + "\n");
        EXPECT_EQ(code, c.code) << c.script;
    }
    Run("CreateSample(1, {1, 2, \"x\"}, 8000)\n");
    // The bad value is the third, so fields are counted from 0.
    EXPECT_STREQ(Errors.argText, "2");
    Run("PlaySample(42)\n");
    EXPECT_EQ(Errors.argNumber, 42);
}

TEST_F(SampleCommands, FilesTheDeviceCannotPlayAsSamples) {
    // A WAV file made by hand, with a fmt chunk of 16 bytes for PCM in one channel. The sizes and
    // tags are well formed enough to be recognised, and the rate that follows is what loading
    // refuses. The data chunk holds four 16-bit frames.
    std::vector<uint8_t> wav{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                             1, 0, 1, 0};
    PutLE32(wav, 1000000000);  // a rate of 10^9
    PutLE32(wav, 0);
    PutLE16(wav, 2);
    PutLE16(wav, 16);
    PutTag(wav, "data");
    PutLE32(wav, 8);
    for (int i = 0; i < 8; ++i) wav.push_back(1);
    dir.Write("fast.wav", wav);
    Synth(dir, "s24.wav", {"-r", "8000", "-c", "1", "-b", "24"}, "0.05", {"sine", "300"});
    // IsSample accepts both files; the rate matters only when LoadSample prepares the sound for
    // the device. The marker between the loads shows that 24-bit data is taken.
    std::string o = Run("out(IsSample(" + Quoted("fast.wav") + "), IsSample(" + Quoted("s24.wav") +
                        "))\nLoadSample(2, " + Quoted("s24.wav") + ")\nout(\"24\")\nLoadSample(1, " +
                        Quoted("fast.wav") + ")\n");
    EXPECT_EQ(o, "1 1\n24\n");
    EXPECT_EQ(code, kErrSampleToSoundCard);
}

TEST_F(SampleCommands, SampleAttributes) {
    Square("st.wav", "22050", "2", "0.5");
    Run("LoadSample(1, " + Quoted("st.wav") + ")\nCreateSample(2, {1, 2, 3, 4}, 4000)\nSetPitch(1, 44100)\n");
    ASSERT_EQ(code, kOk);
    // Each variable starts as a sample id and is overwritten with the answer.
    int format = 1, length = 1, pitch = 1, position[2] = {1, 0};
    EXPECT_EQ(GetAttributes(L, {{kAttrSampleFormat, &format}, {kAttrSampleLength, &length},
                                {kAttrSampleFrequency, &pitch}, {kAttrSamplePosition, position}}),
              4);
    EXPECT_EQ(format, 3);      // #STEREO16
    // 11025 frames at 44100 Hz last 250 ms, half of what they last at 22050.
    EXPECT_EQ(length, 250);    // at the new pitch
    EXPECT_EQ(pitch, 44100);
    EXPECT_EQ(position[0], -1);
    EXPECT_EQ(position[1], -1);
    format = 2;
    GetAttributes(L, {{kAttrSampleFormat, &format}});
    EXPECT_EQ(format, 0);  // #MONO8
    int missing = 9;
    // The return value counts the attributes answered, and an id without a sample answers none.
    EXPECT_EQ(GetAttributes(L, {{kAttrSampleLength, &missing}}), 0);
    // While it plays: the position within the pass and the pass.
    Run("PlaySample(1, 0)\nWait(30)\n");  // 30 ticks: 600 ms
    // Set again, as the query before replaced the id with -1.
    position[0] = 1;
    GetAttributes(L, {{kAttrSamplePosition, position}});
    EXPECT_NEAR(position[0], 100, 15);  // 600 ms into passes of 250 ms at 44100 Hz: 100 ms into the third
    // Passes are counted from 0 here, so the third is 2.
    EXPECT_EQ(position[1], 2);
}

TEST_F(SampleCommands, CreateSampleStoresSignedBytes) {
    // At 48000 Hz each value is one frame. 200 does not fit a signed byte and wraps to 200 - 256 =
    // -56, and -1.5 loses its fraction and becomes -1; each byte is then scaled by 256.
    Run("CreateSample(1, {0, 64, -128, 127, 200, -1.5}, 48000)\nSetVolume(1, \"100%\")\nPlaySample(1)\n"
        "WaitSampleEnd(1)\nWait(20)\n");
    ASSERT_EQ(code, kOk);
    Pcm out = Recorded();
    // The first value is silent: find the second and step back.
    size_t start = FirstSound(out) - 1;
    std::vector<int16_t> left;
    for (size_t i = start; i < start + 6; ++i) left.push_back(out.samples[2 * i]);
    EXPECT_EQ(left, (std::vector<int16_t>{0, 64 * 256, -32768, 127 * 256, -56 * 256, -1 * 256}));
}

TEST_F(SampleCommands, PanningAndVolume) {
    Run("CreateSample(1, {100, 100, 100, 100, 100, 100, 100, 100}, 48000)\nSetPanning(1, #RIGHT)\n"
        "PlaySample(1)\nWaitSampleEnd(1)\nSetPanning(1, 64)\nSetVolume(1, \"50%\")\nPlaySample(1)\n"
        "WaitSampleEnd(1)\nWait(20)\n");
    ASSERT_EQ(code, kOk);
    Pcm out = Recorded();
    size_t first = FirstSound(out);
    EXPECT_EQ(out.samples[2 * first], 0);
    EXPECT_EQ(out.samples[2 * first + 1], 25600);
    // The first sound is 8 frames long, so the search starts behind it.
    size_t second = FirstSound(out, first + 8);
    // The full level is 100 x 256 = 25600. 50% scales it to 11528, and panning 64 leaves the left
    // side there but lowers the right one further, to 5810.
    EXPECT_EQ(out.samples[2 * second], 25600 * 7378 / 16384);        // -6.93 dB
    EXPECT_EQ(out.samples[2 * second + 1], 25600 * 3719 / 16384);    // and -5.95 dB more
}

TEST_F(SampleCommands, NoSoundMakesEveryCommandDoNothing) {
    SetAttributes(L, {{kAttrNoSound, 1}});
    // The paths do not exist and no music is open, yet the script must run to its end, and the
    // queries answer 0, Unknown and -1.
    std::string o = Run("LoadSample(1, \"/nonexistent.wav\")\nPlaySample(1)\nSetVolume(1, 3)\nWaitSampleEnd(1)\n"
                        "out(IsSamplePlaying(1), IsSound(), IsSample(\"/x\"))\nOpenMusic(1, \"/x.ogg\")\n"
                        "PlayMusic(1)\nStopMusic()\nout(IsMusic(\"/x\"))\nout(GetSongPosition())\n");
    EXPECT_EQ(code, kOk);
    EXPECT_EQ(o, "0 0 0\n0 Unknown\n-1\n");
}

TEST_F(SampleCommands, ADeviceThatCannotOpenSetsNoSoundSilently) {
    // The device is opened while the script runs, so the variable is set before Run and removed
    // after it, or later tests in this process would find no device either.
    setenv("KALIMBRA_AUDIO", "none", 1);
    std::string o = Run("out(IsSound())\nLoadSample(1, \"/nonexistent.wav\")\nPlaySample(1)\nout(IsSamplePlaying(1))\n");
    unsetenv("KALIMBRA_AUDIO");
    EXPECT_EQ(code, kOk);
    EXPECT_EQ(o, "0\n0\n");
    EXPECT_STREQ(Errors.argText, "");
}

TEST_F(SampleCommands, FreeingOrReloadingAPlayingSampleStopsIt) {
    // Two endless plays put sample 1 on two channels, so replacing it has to stop both. Sample 2
    // holds a single value but still counts as playing right after PlaySample.
    std::string o = Run("CreateSample(1, {1, 2, 3}, 8000)\nPlaySample(1, 0)\nPlaySample(1, 0)\n"
                        "out(IsSamplePlaying(1))\nCreateSample(1, {1, 2}, 8000)\nout(IsSamplePlaying(1))\n"
                        "PlaySample(1, 0)\nFreeSample(1)\nCreateSample(2, {1}, 8000)\nPlaySample(2)\n"
                        "out(IsSamplePlaying(2))\nStopSample(2)\nout(IsSamplePlaying(2))\n");
    EXPECT_EQ(code, kOk);
    // Every channel of a replaced or freed sample is free again: eight are.
    EXPECT_EQ(o, "1\n0\n1\n0\n");
}

}  // namespace
}  // namespace kal::test
