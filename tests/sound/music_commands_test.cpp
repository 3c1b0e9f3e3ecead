// Music streams run by scripts on the headless backend: passes, pause and
// resume at the exact frame, seeking, formats, and the commands' errors.
#include <gtest/gtest.h>

#include "runtime/attributes.h"
#include "runtime/error_state.h"
#include "sound/sound_script_fixture.h"

namespace kal::test {
namespace {

// Plays music files through script commands and checks the recorded mix, often sample by sample.
// The tests make their sounds with sox in the fixture's directory, hand a script to Run, look at
// code for the error, and find their way through Recorded with FirstSound and SilenceAfter. Script
// waits count ticks of 20 ms, which are 960 frames at 48000 Hz. A music opened by one Run lives on
// into the next, so a test can read attributes between two scripts.
class MusicCommands : public SoundScriptTest {
protected:
    void SetUp() override {
        SoundScriptTest::SetUp();
        if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    }
    // Tones above the zero line: no frame of them is silent.
    std::string Tone(const std::string& name, const std::string& rate, const std::string& seconds) {
        return Synth(dir, name, {"-r", rate, "-c", "2", "-b", "16"}, seconds,
                     {"sine", "440", "sine", "300", "vol", "0.5", "dcshift", "0.25"});
    }
    // Takes frames, not samples: each is a left and a right value, hence the factor 2. The caller
    // keeps first + count inside pcm, as nothing here checks it.
    std::vector<int16_t> Frames(const Pcm& pcm, size_t first, size_t count) {
        return std::vector<int16_t>(pcm.samples.begin() + 2 * first, pcm.samples.begin() + 2 * (first + count));
    }
    int MusicAttribute(int tag, int id) {
        // The variable carries the music id in and the attribute's value out.
        int value = id;
        GetAttributes(L, {{tag, &value}});
        return value;
    }
};

TEST_F(MusicCommands, AMusicPlayedTwiceEndsAfterItsLastFrameWasHeard) {
    Tone("one.wav", "48000", "1");
    Pcm pcm = SoxPcm(dir, "one.wav");
    InstallSoundHandlers(true);
    Run("OpenMusic(1, " + Quoted("one.wav") + ")\nPlayMusic(1, 2)\nWait(125)\n");  // 2.5 s
    ASSERT_EQ(code, kOk);
    std::vector<SoundEvent> e = Events();
    // One event for two passes: the seam between them queues nothing.
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, SoundEventType::MusicEnd);
    EXPECT_EQ(e[0].id, 1);
    Pcm out = Recorded();
    size_t start = FirstSound(out);
    ASSERT_EQ(SilenceAfter(out, start, 1000) - start, 2 * pcm.Frames());
    // Each pass equals the file exactly, so no frame is lost or added at the seam.
    EXPECT_EQ(Frames(out, start, pcm.Frames()), pcm.samples);
    EXPECT_EQ(Frames(out, start + pcm.Frames(), pcm.Frames()), pcm.samples);
}

TEST_F(MusicCommands, PauseAndResumeContinueAtTheExactFrameWithThePassesLeft) {
    Tone("one.wav", "48000", "1");
    Pcm pcm = SoxPcm(dir, "one.wav");
    Run("OpenMusic(1, " + Quoted("one.wav") + ")\nPlayMusic(1, 2)\nWait(65)\nPauseMusic()\n");
    ASSERT_EQ(code, kOk);
    int paused = MusicAttribute(kAttrMusicPosition, 1);  // 1.3 s into passes of 1 s
    EXPECT_NEAR(paused, 300, 15);
    // 200 ms of pause, then 2 s for the 0.7 s of music that are left.
    Run("Wait(10)\nResumeMusic()\nWait(100)\n");
    ASSERT_EQ(code, kOk);
    Pcm out = Recorded();
    size_t start = FirstSound(out);
    size_t pause = SilenceAfter(out, start, 1000);
    size_t resume = FirstSound(out, pause);
    size_t end = SilenceAfter(out, resume, 1000);
    EXPECT_NEAR(static_cast<double>(resume - pause), 9600, 2400);  // 200 ms of silence
    // Both parts together are the music twice, frame for frame.
    ASSERT_EQ((pause - start) + (end - resume), 2 * pcm.Frames());
    // Joining the parts on both sides of the pause shows any frame dropped or repeated there, as
    // the later ones would shift.
    std::vector<int16_t> heard = Frames(out, start, pause - start);
    std::vector<int16_t> rest = Frames(out, resume, end - resume);
    heard.insert(heard.end(), rest.begin(), rest.end());
    std::vector<int16_t> twice = pcm.samples;
    twice.insert(twice.end(), pcm.samples.begin(), pcm.samples.end());
    EXPECT_EQ(heard, twice);
}

TEST_F(MusicCommands, SeekMovesWithinAPlayingMusic) {
    Tone("one.wav", "48000", "1");
    Pcm pcm = SoxPcm(dir, "one.wav");
    Run("OpenMusic(1, " + Quoted("one.wav") + ")\nPlayMusic(1)\nWait(10)\nSeekMusic(1, 700)\nWait(50)\n");
    ASSERT_EQ(code, kOk);
    Pcm out = Recorded();
    size_t start = FirstSound(out);
    size_t end = SilenceAfter(out, start, 1000);
    // 200 ms (and the real time the script took), then from 700 ms to the
    // end: the same frames at the seam.
    EXPECT_NEAR(static_cast<double>(end - start), 9600 + 14400, 2400);
    // Counted back from the end, because the part before the seek varies in length with the
    // script's speed. After 700 ms, 300 ms are left, which is 14400 frames, and 700 ms is frame
    // 33600 of the file.
    size_t seam = end - 14400;
    EXPECT_EQ(Frames(out, seam, 14400), Frames(pcm, 33600, 14400));
}

TEST_F(MusicCommands, AStreamAtAnotherRateSoundsLikeSoxResamplingIt) {
    Tone("low.wav", "22050", "0.5");
    ASSERT_TRUE(RunTool(dir, {"sox", "-D", "low.wav", "-r", "48000", "ref.wav"}));
    Pcm ref = SoxPcm(dir, "ref.wav");
    Run("OpenMusic(1, " + Quoted("low.wav") + ")\nPlayMusic(1)\nWait(40)\n");
    ASSERT_EQ(code, kOk);
    Pcm out = Recorded();
    size_t start = FirstSound(out);
    EXPECT_NEAR(static_cast<double>(SilenceAfter(out, start, 1000) - start), static_cast<double>(ref.Frames()), 3);
    // Two resamplers need not agree bit for bit, so the shapes are correlated instead. The first
    // 100 frames are left out, and 20000 of about 24000 are compared.
    for (int side = 0; side < 2; ++side)
        EXPECT_GT(Correlation(ChannelOf(out, side, start + 100, 20000), ChannelOf(ref, side, 100, 20000)), 0.99);
}

TEST_F(MusicCommands, CompressedMusicAndItsAttributes) {
    Tone("src.wav", "44100", "1");
    ASSERT_TRUE(RunTool(dir, {"sox", "src.wav", "music.flac"}));
    // Unlike sox, a missing lame fails the test instead of skipping it.
    if (!HaveTool("lame")) FAIL() << "lame is not installed (scripts/install-deps.sh test)";
    ASSERT_TRUE(RunTool(dir, {"lame", "--quiet", "-b", "160", "src.wav", "music.mp3"}));
    std::string o = Run("OpenMusic(1, " + Quoted("music.flac") + ")\nOpenMusic(2, " + Quoted("music.mp3") +
                        ")\nOpenMusic(3, " + Quoted("src.wav") + ")\nout(IsMusic(" + Quoted("music.mp3") +
                        "))\nPlayMusic(2)\nWait(60)\n");
    ASSERT_EQ(code, kOk);
    EXPECT_EQ(o, "1 DirectShow stream\n");
    EXPECT_EQ(MusicAttribute(kAttrMusicDuration, 1), 1000);
    // MP3 holds whole frames of 1152 samples plus encoder padding, so its length is only near 1 s.
    EXPECT_NEAR(MusicAttribute(kAttrMusicDuration, 2), 1000, 60);
    EXPECT_EQ(MusicAttribute(kAttrMusicRate, 1), 44100);
    EXPECT_EQ(MusicAttribute(kAttrMusicFormat, 1), 3);
    EXPECT_EQ(MusicAttribute(kAttrMusicBitRate, 2), 160);  // from the MPEG header
    // A frame has 4 bytes. The division comes before the last factor and rounds down, so this is
    // 172 x 8 = 1376 and not 1378.
    EXPECT_EQ(MusicAttribute(kAttrMusicBitRate, 3), 4 * 44100 / 1024 * 8);
    MusicFormatQuery q{3, nullptr};
    GetAttributes(L, {{kAttrMusicFormatName, &q}});
    EXPECT_STREQ(q.name, "RIFF WAVE");
    Pcm out = Recorded();
    size_t start = FirstSound(out);
    EXPECT_NEAR(static_cast<double>(SilenceAfter(out, start, 1000) - start), 48000, 3000);
}

TEST_F(MusicCommands, IsMusicNamesTheFormat) {
    dir.Write("text.txt", "hello\n");
    Tone("a.wav", "8000", "0.1");
    // The third line of output can only appear if IsMusic raises no error for a missing file.
    std::string o = Run("out(IsMusic(" + Quoted("text.txt") + "))\nout(IsMusic(" + Quoted("a.wav") +
                        "))\nout(IsMusic(\"/nonexistent\"))\n");
    EXPECT_EQ(o, "0 Unknown\n1 RIFF WAVE\n0 Unknown\n");
}

TEST_F(MusicCommands, VolumeAndReplacingThePlayingMusic) {
    Tone("a.wav", "48000", "1");
    Tone("b.wav", "48000", "1");
    Pcm pcm = SoxPcm(dir, "a.wav");
    Run("OpenMusic(1, " + Quoted("a.wav") + ")\nOpenMusic(2, " + Quoted("b.wav") +
        ")\nSetMusicVolume(1, \"50%\")\nPlayMusic(1, 0)\nWait(10)\nPlayMusic(2)\nWait(10)\n"
        "StopMusic(2)\nWait(10)\n");
    ASSERT_EQ(code, kOk);
    Pcm out = Recorded();
    size_t start = FirstSound(out);
    // 50% is a factor of 7378 / 16384, about 0.45 or -6.93 dB, and not one half.
    EXPECT_EQ(out.samples[2 * start], pcm.samples[0] * 7378 / 16384);
    // Music 2 took over at once (no gap), and its stop left silence.
    size_t end = SilenceAfter(out, start, 1000);
    // Twice 10 ticks are 400 ms or 19200 frames. A gap of 1000 silent frames at the change would
    // put the end near 9600.
    EXPECT_NEAR(static_cast<double>(end - start), 19200, 2400);
}

struct ErrorCase {
    std::string script;
    ErrorCode code;
};

TEST_F(MusicCommands, ErrorsOfTheMusicCommands) {
    Tone("a.wav", "48000", "0.2");
    dir.Write("text.txt", "hello\n");
    std::vector<uint8_t> module(2000, 0);
    module[1080] = 'M', module[1081] = '.', module[1082] = 'K', module[1083] = '.';
    dir.Write("mod.x", module);
    std::string open = "OpenMusic(1, " + Quoted("a.wav") + ")\n";
    // Scripts that need a music open id 1 anew, so that they do not rest on what the case before
    // left playing. A stop, pause or resume without an id is wrong usage when there is no music to
    // act on, while one that names the music tells what state it lacks. Seeking to 200 is out of
    // range because the file lasts just 200 ms.
    const ErrorCase cases[] = {
        {"OpenMusic(1, \"/nonexistent.ogg\")", kErrCannotReadFile},
        {"OpenMusic(1, " + Quoted("text.txt") + ")", kErrUnknownMusicFormat},
        {"PlayMusic(3)", kErrMusicNotFound},
        {"CloseMusic(3)", kErrMusicNotFound},
        {open + "StopMusic()", kErrWrongUsage},
        {open + "PauseMusic()", kErrWrongUsage},
        {open + "ResumeMusic()", kErrWrongUsage},
        {open + "StopMusic(1)", kErrMusicNotPlaying},
        {open + "ResumeMusic(1)", kErrMusicNotPaused},
        {open + "PlayMusic(1, 0)\nResumeMusic(1)", kErrMusicNotPaused},
        {open + "SeekMusic(1, 200)", kErrSeekRange},
        {open + "SeekMusic(1, -1)", kErrSeekRange},
        {open + "SetMusicVolume(1, \"101%\")", kErrPercentFormat},
        {"PlaySubsong(1)", kErrWrongUsage},
        {open + "PlayMusic(1, 0)\nPlaySubsong(1)", kErrWrongUsage},  // a stream is no module
    };
    for (const ErrorCase& c : cases) {
        Run(c.script + "\n");
        EXPECT_EQ(code, c.code) << c.script;
    }
    Run(open + "StopMusic(1)\n");
    EXPECT_EQ(Errors.argNumber, 1);
    // No music plays: the position commands say so and the waits return.
    EXPECT_EQ(Run("out(GetSongPosition(), GetPatternPosition())\nWaitSongPosition(3)\nWaitPatternPosition(9)\n"),
              "-1 -1\n");
}

TEST_F(MusicCommands, StopPlayAndCloseInEveryState) {
    Tone("a.wav", "48000", "0.3");
    // Goes through playing over a pause, closing a paused music and reopening a playing one.
    // Wait(30) is 600 ms, twice the file's length, so the StopMusic after it meets a music that
    // has run out and must still succeed. An error would end the script before the last line is
    // printed.
    std::string o = Run("OpenMusic(1, " + Quoted("a.wav") +
                        ")\nPlayMusic(1)\nPauseMusic(1)\nPlayMusic(1)\nStopMusic()\nPlayMusic(1)\nWait(30)\n"
                        "StopMusic()\nPlayMusic(1, 0)\nPauseMusic()\nCloseMusic(1)\nOpenMusic(1, " +
                        Quoted("a.wav") + ")\nPlayMusic(1, 0)\nOpenMusic(1, " + Quoted("a.wav") +
                        ")\nout(\"done\")\n");
    EXPECT_EQ(code, kOk);
    EXPECT_EQ(o, "done\n");
}

}  // namespace
}  // namespace kal::test
