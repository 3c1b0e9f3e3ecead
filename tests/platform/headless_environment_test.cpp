// The headless backend driven through its environment variables, as
// end-to-end runs use it: an event script file and a frames directory.
#include <sys/stat.h>

#include <cstdlib>

#include "support/headless_fixture.h"
#include "imaging/picture_file.h"
#include "display/display.h"
#include "platform/requesters.h"
#include "runtime/error_state.h"
#include "runtime/memory.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

// The tests set the variables first and then call Start or InitPlatform, because the backend reads
// them while the platform is being set up. A variable set after that would come too late for the
// run.
class HeadlessEnvironment : public ::testing::Test {
protected:
    // Environment variables last for the whole process. They are removed here, and the backend is
    // dropped, so that a later test doesn't inherit the event script or write frames.
    void TearDown() override {
        unsetenv("KALIMBRA_EVENTS");
        unsetenv("KALIMBRA_FRAMES_DIR");
        unsetenv("KALIMBRA_SAVE_FRAMES");
        unsetenv("KALIMBRA_SCREEN");
        SetBackend(nullptr);
    }
    // Platform set-up as the driver does it, with the backend from the
    // environment.
    void Start() {
        setenv("KALIMBRA_BACKEND", "headless", 1);
        // Drops any backend left from before, so that InitPlatform creates a new one from the
        // variables.
        SetBackend(nullptr);
        ASSERT_EQ(InitPlatform(), kOk);
        ASSERT_EQ(AllocateEventQueue(), kOk);
        InstallDisplayPictureHooks();
        SetPlayerDefaults(&state);
        state.quiet = true;
        L = OpenState();
    }
    // Takes things down in the reverse order of Start: first the resources of the release stages,
    // then the script state, and the platform they depend on last.
    void Stop() {
        RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::Count);
        CloseState(L);
        ShutdownPlatform();
    }
    PlayerState state{};
    ScriptState* L = nullptr;
};

// Returns the colour without its top byte and stores the picture's size. If loading fails it
// returns 0xFFFFFFFF, which no masked colour can equal, and leaves w and h as they were. The point
// must lie inside the picture, as it isn't checked.
uint32_t PixelOfPng(const std::string& path, int x, int y, int* w, int* h) {
    LoadPictureRequest r;
    r.fileName = path.c_str();
    if (LoadPicture(&r) != kOk) return 0xFFFFFFFF;
    *w = r.width;
    *h = r.height;
    uint32_t p = r.pixels[static_cast<size_t>(y) * r.width + x] & 0xFFFFFF;
    return p;
}

// Runs a whole session from a script file: two requesters take their answers from it, the close
// event ends the wait loop, and the saved frames are read back as pictures.
TEST_F(HeadlessEnvironment, EventScriptAndFramesDirectory) {
    TempDir dir;
    std::string events = dir.Write("events.txt",
                                   "# answers come first, in order\n"
                                   "answer 2\n"
                                   "answer /pics/a.png|/pics/b.png\n"
                                   "2000 close\n");
    setenv("KALIMBRA_EVENTS", events.c_str(), 1);
    setenv("KALIMBRA_FRAMES_DIR", dir.path().c_str(), 1);
    setenv("KALIMBRA_SAVE_FRAMES", "1", 1);
    setenv("KALIMBRA_SCREEN", "800x600", 1);
    Start();
    state.displayWidth = 64;
    state.displayHeight = 32;
    state.displayColor = 0x20A040;
    // A framed window could not be as narrow as 64 pixels.
    state.borderless = true;
    ASSERT_EQ(OpenDisplay(L, &state), kOk);
    int answer = -1, files = -1;
    FileChoice choice;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunScriptWith(L, [&](ScriptState* s) {
                  // The requesters consume the answers in the order of the file, so this one gets
                  // "2" and the file requester gets the two paths. Swapping the calls would hand
                  // each the wrong answer.
                  answer = SystemRequester("Question", "Which?", "Yes|No|Maybe", 4, 1, 4);
                  files = FileRequester("Pictures", "", "png", false, true, &choice);
                  while (!LineHook(s)) WaitForWake(s);  // until the close at 2 s
                  return kOk;
              }),
              kOk);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(files, 1);
    // The answer is split at the "|", and the folder that both paths share is reported once, apart
    // from the names.
    EXPECT_EQ(choice.directory, "/pics/");
    EXPECT_EQ(choice.names, (std::vector<std::string>{"a.png", "b.png"}));
    // The screen width comes from KALIMBRA_SCREEN.
    EXPECT_EQ(DisplayAttribute(29), 800);
    Stop();

    int w = 0, h = 0;
    // Read after Stop, when the run is over. The point 63,31 is the last pixel of the 64x32
    // display, so the picture has to be filled up to its corner.
    EXPECT_EQ(PixelOfPng(dir.File("final.png"), 63, 31, &w, &h), 0x20A040u);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(PixelOfPng(dir.File("frame-00001.png"), 0, 0, &w, &h), 0x20A040u);
}

// The script is parsed during InitPlatform, so an unknown event kind stops the set-up there. The
// message gives the line and the word that was not understood.
TEST_F(HeadlessEnvironment, BadEventScriptIsReported) {
    TempDir dir;
    setenv("KALIMBRA_EVENTS", dir.Write("events.txt", "10 explode\n").c_str(), 1);
    setenv("KALIMBRA_BACKEND", "headless", 1);
    SetBackend(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(InitPlatform(), kErrCannotReadFile);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("line 1: unknown event kind \"explode\""),
              std::string::npos);
    ShutdownPlatform();
}

// Only a plain file of at most kMaxEventScriptSize bytes is an event
// script; anything else stops the player before the applet opens, saying why.
TEST_F(HeadlessEnvironment, EventScriptMustBeAPlainFileOfLimitedSize) {
    TempDir dir;
    dir.Write("folder/.keep", "");
    // One byte over the limit. The content is a single comment line, which the parser would
    // accept, so the size is the sole reason for refusing it.
    std::string large = dir.Write("large.txt", std::string(kMaxEventScriptSize + 1, '#'));
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {"/dev/zero", "not a plain file"},
        {dir.File("folder"), "not a plain file"},
        {large, "larger than"},
        {dir.File("missing.txt"), "No such file"},
    };
    for (const Case& c : cases) {
        setenv("KALIMBRA_EVENTS", c.path.c_str(), 1);
        setenv("KALIMBRA_BACKEND", "headless", 1);
        // Each round needs a new backend, so that the path set just above is the one it reads.
        SetBackend(nullptr);
        testing::internal::CaptureStderr();
        EXPECT_EQ(InitPlatform(), kErrCannotReadFile) << c.path;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Cannot read the event script " + c.path + ": " + c.reason), std::string::npos) << err;
        // The path is also kept as the error's argument, apart from the text printed for the user.
        EXPECT_STREQ(Errors.argText, c.path.c_str());
        ShutdownPlatform();
    }
}

}  // namespace
}  // namespace kal::test
