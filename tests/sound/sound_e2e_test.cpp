// Applets with sounds built by the kalimbra tool and played by the player
// on the headless backend, listened to through KALIMBRA_AUDIO_OUT.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "sound/sound_test_files.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

struct Played {
    ProcessResult run;
    Pcm audio;
};

// Builds dir/main.kls and plays it; extra files to delete between the two
// (so that only the applet's copies can be read). The mix is recorded in
// dir/out.wav and read back, or written to audioOut and not read.
Played BuildAndPlay(const TempDir& dir, const std::vector<std::string>& remove = {},
                    const std::vector<std::string>& options = {}, std::string audioOut = "") {
    ProcessOptions o;
    o.workingDir = dir.path();
    Played p;
    p.run = RunProcess({BinPath("kalimbra"), "build", "main.kls"}, o);
    if (p.run.exitStatus != 0) return p;
    for (const std::string& f : remove) unlink(dir.File(f).c_str());
    bool readBack = audioOut.empty();
    if (readBack) audioOut = dir.File("out.wav");
    o.env = {"KALIMBRA_BACKEND=headless", "KALIMBRA_AUDIO_OUT=" + audioOut};
    std::vector<std::string> argv{BinPath("kalimbra-player"), "main.kla", "-QUIET"};
    argv.insert(argv.end(), options.begin(), options.end());
    p.run = RunProcess(argv, o);
    if (readBack) p.audio = ReadWav16(audioOut);
    return p;
}

size_t FirstNonZero(const Pcm& pcm) {
    for (size_t i = 0; i < pcm.samples.size(); ++i)
        if (pcm.samples[i] != 0) return i / 2;
    return pcm.Frames();
}

TEST(SoundApplets, LinkedSampleAndMusicPlayFromTheApplet) {
    if (!HaveTool("sox") || !HaveTool("oggenc")) GTEST_SKIP() << "sox and oggenc are needed";
    TempDir dir;
    Synth(dir, "shot.wav", {"-r", "48000", "-c", "1", "-b", "16"}, "0.2", {"sine", "880", "vol", "0.5", "dcshift", "0.2"});
    Synth(dir, "theme.wav", {"-r", "44100", "-c", "2", "-b", "16"}, "0.5", {"sine", "220", "sine", "330"});
    ASSERT_TRUE(RunTool(dir, {"oggenc", "-Q", "-o", "theme.ogg", "theme.wav"}));
    Pcm shot = SoxPcm(dir, "shot.wav");
    dir.Write("main.kls", "@SAMPLE 1, \"shot.wav\"\n@MUSIC 2, \"theme.ogg\"\n"
                          "PlaySample(1)\nWaitSampleEnd(1)\nPlayMusic(2)\nWait(40)\n");
    Played p = BuildAndPlay(dir, {"shot.wav", "theme.ogg"});
    ASSERT_EQ(p.run.exitStatus, 0) << p.run.err;
    EXPECT_EQ(p.run.err, "");
    ASSERT_EQ(p.audio.rate, 48000);
    size_t start = FirstNonZero(p.audio);
    ASSERT_LT(start + shot.Frames(), p.audio.Frames());
    for (size_t i = 0; i < shot.Frames(); ++i) {
        ASSERT_EQ(p.audio.samples[2 * (start + i)], shot.samples[i]) << i;
        ASSERT_EQ(p.audio.samples[2 * (start + i) + 1], shot.samples[i]) << i;
    }
    // Then half a second of music: sound well past the sample's end.
    size_t musicFrames = 0;
    for (size_t i = start + shot.Frames(); i < p.audio.Frames(); ++i)
        musicFrames += p.audio.samples[2 * i] != 0 || p.audio.samples[2 * i + 1] != 0;
    EXPECT_NEAR(static_cast<double>(musicFrames), 24000, 1500);
}

TEST(SoundApplets, GetAttributeAsksTheSoundLibraryAboutSamplesAndMusic) {
    if (!HaveTool("sox")) GTEST_SKIP() << "sox is needed";
    TempDir dir;
    Synth(dir, "shot.wav", {"-r", "48000", "-c", "1", "-b", "16"}, "0.2", {"sine", "880"});
    Synth(dir, "theme.wav", {"-r", "44100", "-c", "2", "-b", "16"}, "0.5", {"sine", "220"});
    dir.Write("main.kls",
              "@SAMPLE 1, \"shot.wav\"\n@MUSIC 2, \"theme.wav\"\n"
              "DebugPrint(GetAttribute(#SAMPLE, 1, #ATTRTYPE) = #MONO16, GetAttribute(#SAMPLE, 1, #ATTRDURATION),\n"
              "           GetAttribute(#SAMPLE, 1, #ATTRPITCH), GetAttribute(#SAMPLE, 1, #ATTRPOSITION))\n"
              "DebugPrint(GetAttribute(#MUSIC, 2, #ATTRFORMAT), GetAttribute(#MUSIC, 2, #ATTRDURATION),\n"
              "           GetAttribute(#MUSIC, 2, #ATTRPITCH))\n"
              "ExitOnError(False)\nGetAttribute(#SAMPLE, 1, #ATTRWIDTH)\nDebugPrint(GetLastError())\n"
              "ExitOnError(True)\n"
              "GetAttribute(#MUSIC, 9, #ATTRDURATION)\n");
    Played p = BuildAndPlay(dir);
    EXPECT_EQ(p.run.exitStatus, 1);
    EXPECT_NE(p.run.out.find("1 200 48000 -1 -1\n"), std::string::npos) << p.run.out;
    EXPECT_NE(p.run.out.find("RIFF WAVE 500 44100\n"), std::string::npos) << p.run.out;
    EXPECT_NE(p.run.out.find("1080"), std::string::npos) << p.run.out;
    EXPECT_NE(p.run.err.find("Could not find music 9!"), std::string::npos) << p.run.err;
}

TEST(SoundApplets, AMissingSampleStopsTheScriptWithItsMessage) {
    TempDir dir;
    dir.Write("main.kls", "x = 1\nLoadSample(1, \"missing.wav\")\n");
    Played p = BuildAndPlay(dir);
    EXPECT_EQ(p.run.exitStatus, 1);
    EXPECT_NE(p.run.err.find("Cannot read file missing.wav !"), std::string::npos) << p.run.err;
    EXPECT_NE(p.run.err.find("LoadSample"), std::string::npos) << p.run.err;
}

TEST(SoundApplets, OptionNoSoundSilencesEverySoundCommand) {
    TempDir dir;
    dir.Write("main.kls", "LoadSample(1, \"missing.wav\")\nPlaySample(1)\nDebugPrint(IsSound(), IsSamplePlaying(1))\n");
    Played p = BuildAndPlay(dir, {}, {"-NOSOUND"});
    EXPECT_EQ(p.run.exitStatus, 0);
    EXPECT_EQ(p.run.err, "");
    EXPECT_EQ(p.run.out, "0 0\n");
    EXPECT_EQ(p.audio.Frames(), 0u);  // the device never opened
}

// The sound events reach the applet's handlers through WaitEvent, with
// their times and passes, in the order they were heard.
TEST(SoundApplets, SoundEventsReachTheAppletsHandlers) {
    if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    TempDir dir;
    Synth(dir, "beep.wav", {"-r", "48000", "-c", "1", "-b", "16"}, "0.1", {"sine", "880", "vol", "0.5"});
    Synth(dir, "theme.wav", {"-r", "48000", "-c", "2", "-b", "16"}, "0.25", {"sine", "220", "sine", "330"});
    dir.Write("main.kls", R"(@SAMPLE 1, "beep.wav"
@MUSIC 2, "theme.wav"
n = 0
Function Report(m)
    n = n + 1
    If m.action = "OnMusicEnd"
        DebugPrint(m.action, m.id)
    Else
        DebugPrint(m.action, m.id, m.time, m.starts)
    EndIf
EndFunction
InstallEventHandler({onsampleloop = Report, onsampleend = Report, onmusicend = Report})
PlaySample(1, 3)
PlayMusic(2)
While n < 5
    WaitEvent
Wend
InstallEventHandler({onsampleloop = 0})
PlaySample(1, 2)
WaitEvent
)");
    Played p = BuildAndPlay(dir);
    EXPECT_EQ(p.run.exitStatus, 0) << p.run.err;
    EXPECT_EQ(p.run.err, "");
    EXPECT_EQ(p.run.out,
              "OnSampleLoop 1 0 1\nOnSampleLoop 1 100 2\nOnSampleLoop 1 200 3\nOnMusicEnd 2\nOnSampleEnd 1 300 3\n"
              "OnSampleEnd 1 200 2\n");
}

// The recording on a full disk: the device is gone a moment after it
// opened, while a sample loops and a music streams endlessly. The waits
// end, the script runs on silent to its end, and the player exits.
TEST(SoundApplets, AnAudioOutputThatFailsLeavesTheScriptRunningSilent) {
    if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    TempDir dir;
    Synth(dir, "loop.wav", {"-r", "48000", "-c", "1", "-b", "16"}, "0.2", {"sine", "880", "vol", "0.5"});
    Synth(dir, "theme.wav", {"-r", "44100", "-c", "2", "-b", "16"}, "0.5", {"sine", "220", "sine", "330"});
    dir.Write("main.kls", "@SAMPLE 1, \"loop.wav\"\n@MUSIC 2, \"theme.wav\"\n"
                          "PlaySample(1, 0)\nPlayMusic(2, 0)\nWaitSampleEnd(1)\n"
                          "DebugPrint(IsSound(), IsSamplePlaying(1))\nPlaySample(1)\nWaitSampleEnd(1)\n"
                          "DebugPrint(\"on\")\n");
    Played p = BuildAndPlay(dir, {}, {}, "/dev/full");
    EXPECT_EQ(p.run.exitStatus, 0) << p.run.err;
    EXPECT_EQ(p.run.err, "");
    EXPECT_EQ(p.run.out, "0 0\non\n");
}

}  // namespace
}  // namespace kal::test
