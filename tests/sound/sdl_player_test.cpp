// The player on the SDL backend with a real window (a private X server)
// and SDL's disk audio driver: the sound a user would hear, frame for
// frame in the file SDL writes.
#include <gtest/gtest.h>

#include "support/xvfb_session.h"
#include "sound/sound_test_files.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

TEST(SdlPlayer, PlaysASampleThroughSdlAudio) {
    if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    XvfbSession x(640, 480);
    if (!x.Ok()) GTEST_SKIP() << "Xvfb is not installed";
    TempDir dir;
    Synth(dir, "note.wav", {"-r", "48000", "-c", "2", "-b", "16"}, "0.3",
          {"sine", "440", "sine", "660", "vol", "0.5", "dcshift", "0.25"});
    Pcm pcm = SoxPcm(dir, "note.wav");
    dir.Write("main.kls", "@DISPLAY {Width = 160, Height = 120}\n@SAMPLE 1, \"note.wav\"\n"
                          "PlaySample(1)\nWaitSampleEnd(1)\nWait(10)\n");
    ProcessOptions o;
    o.workingDir = dir.path();
    ProcessResult built = RunProcess({BinPath("kalimbra"), "build", "main.kls"}, o);
    ASSERT_EQ(built.exitStatus, 0) << built.err;
    o.env = {"KALIMBRA_BACKEND=sdl", "DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=disk",
             "SDL_DISKAUDIOFILE=" + dir.File("disk.raw")};
    ProcessResult r = RunProcess({BinPath("kalimbra-player"), "main.kla", "-QUIET"}, o);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    Pcm out = ReadRawPcm(dir.File("disk.raw"), 48000, 2);
    size_t start = 0;
    while (start < out.samples.size() && out.samples[start] == 0) ++start;
    ASSERT_LE(start + pcm.samples.size(), out.samples.size());
    EXPECT_EQ(std::vector<int16_t>(out.samples.begin() + static_cast<ptrdiff_t>(start),
                                   out.samples.begin() + static_cast<ptrdiff_t>(start + pcm.samples.size())),
              pcm.samples);
}

// SDL's disk driver writing to a full disk: the device is lost a moment
// after it opened (while the sample loops and the music streams, or just
// before they start). The player goes on silent and exits.
TEST(SdlPlayer, ALostAudioDeviceLeavesTheScriptRunningSilent) {
    if (!HaveTool("sox") || !HaveTool("oggenc")) GTEST_SKIP() << "sox and oggenc are needed";
    XvfbSession x(640, 480);
    if (!x.Ok()) GTEST_SKIP() << "Xvfb is not installed";
    TempDir dir;
    Synth(dir, "loop.wav", {"-r", "48000", "-c", "1", "-b", "16"}, "0.2", {"sine", "880", "vol", "0.5"});
    Synth(dir, "theme.wav", {"-r", "44100", "-c", "2", "-b", "16"}, "0.5", {"sine", "220", "sine", "330"});
    ASSERT_TRUE(RunTool(dir, {"oggenc", "-Q", "-o", "theme.ogg", "theme.wav"}));
    dir.Write("main.kls", "@DISPLAY {Width = 160, Height = 120}\n"
                          "LoadSample(1, \"loop.wav\")\nPlaySample(1, 0)\n"
                          "OpenMusic(2, \"theme.ogg\")\nPlayMusic(2, 0)\nWaitSampleEnd(1)\n"
                          "DebugPrint(IsSound(), IsSamplePlaying(1))\nPlayMusic(2)\nDebugPrint(\"on\")\n");
    ProcessOptions o;
    o.workingDir = dir.path();
    ProcessResult built = RunProcess({BinPath("kalimbra"), "build", "main.kls"}, o);
    ASSERT_EQ(built.exitStatus, 0) << built.err;
    o.env = {"KALIMBRA_BACKEND=sdl", "DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/full"};
    o.timeoutSeconds = 30;
    ProcessResult r = RunProcess({BinPath("kalimbra-player"), "main.kla", "-QUIET"}, o);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, "0 0\non\n") << r.err;
}

}  // namespace
}  // namespace kal::test
