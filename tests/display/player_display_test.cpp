// The player program end to end: an applet with display settings and an
// assembled script, run on the headless backend and on a private X server.
#include <gtest/gtest.h>

#include <thread>

#include "applet/applet_writer.h"
#include "asm/assembler.h"
#include "imaging/picture_file.h"
#include "runtime/memory.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "support/xvfb_session.h"

namespace kal::test {
namespace {

// A script that loops forever, changing lines.
const char* kLoopForever =
    ".line 1\n"
    "top:\n"
    "  LOAD_INT r0 1\n"
    ".line 2\n"
    "  JUMP top\n"
    "  RETURN r0 1\n";

// Assembles the body, packs it with the display settings into an applet in dir and returns that
// file's path for the player's command line. The body must end with a newline, because .end is
// appended directly to it. Width and height are stored as signed 16-bit numbers.
std::string WriteApplet(const TempDir& dir, int w, int h, uint32_t colour, const std::string& body) {
    assembly::AssemblyResult code =
        assembly::Assemble(".function\n.source \"test.kal\"\n.registers 8\n" + body + ".end\n");
    EXPECT_TRUE(code.ok) << code.line << ": " << code.message;
    applet::AppletWriter a;
    a.Version(2, 0);
    a.DisplaySize(static_cast<int16_t>(w), static_cast<int16_t>(h));
    a.DisplayColor(colour);
    a.Script(code.bytes);
    return dir.Write("test.kla", std::vector<unsigned char>(a.bytes().begin(), a.bytes().end()));
}

struct Png {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// A picture that cannot be loaded comes back as 0x0 with no pixels, so callers check the size
// before they look at the pixels.
Png ReadPng(const std::string& path) {
    Png p;
    LoadPictureRequest r;
    r.fileName = path.c_str();
    if (LoadPicture(&r) != kOk) return p;
    p.width = r.width;
    p.height = r.height;
    // Copied, because the request owns the pixels and is gone when the function returns.
    p.pixels.assign(r.pixels.get(), r.pixels.get() + static_cast<size_t>(r.width) * r.height);
    // Drops the top byte, so that pixels compare directly with 0xRRGGBB colours.
    for (uint32_t& px : p.pixels) px &= 0xFFFFFF;
    return p;
}

TEST(PlayerDisplay, HeadlessScriptResizesTheDisplayAndACloseEndsIt) {
    TempDir dir;
    // The script resizes first and then loops without end: 200% of 160 gives 320, and the plain 60
    // is taken as pixels.
    std::string applet = WriteApplet(dir, 160, 120, 0x102030,
                                     ".line 1\n"
                                     "  GET_GLOBAL r0 \"changedisplaysize\"\n"
                                     "  LOAD_CONST r1 \"200%\"\n"
                                     "  LOAD_INT r2 60\n"
                                     "  CALL r0 3 1\n" +
                                         std::string(kLoopForever));
    // The script never returns by itself, so this close event is what ends the player.
    std::string events = dir.Write("events.txt", "300 close\n");
    ProcessResult r = RunProcess({BinPath("kalimbra-player"), applet},
                                 {dir.path(),
                                  {"KALIMBRA_BACKEND=headless", "KALIMBRA_EVENTS=" + events,
                                   "KALIMBRA_FRAMES_DIR=" + dir.path()},
                                  {},
                                  60});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.err, "");  // no error box
    Png final = ReadPng(dir.File("final.png"));
    ASSERT_EQ(final.width, 320);
    ASSERT_EQ(final.height, 60);
    // Covers the whole resized picture, including the part right of the old 160 columns, which
    // must carry the display colour too.
    for (uint32_t px : final.pixels) ASSERT_EQ(px, 0x102030u);
}

TEST(PlayerDisplay, ScriptErrorStillGoesToStandardError) {
    TempDir dir;
    std::string applet = WriteApplet(dir, 160, 120, 0,
                                     ".line 1\n"
                                     "  GET_GLOBAL r0 \"changedisplaysize\"\n"
                                     "  LOAD_CONST r1 \"abc\"\n"
                                     "  LOAD_INT r2 60\n"
                                     "  CALL r0 3 1\n"
                                     "  RETURN r0 1\n");
    ProcessResult r = RunProcess({BinPath("kalimbra-player"), applet},
                                 {dir.path(), {"KALIMBRA_BACKEND=headless"}, {}, 60});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.err.find("Invalid percent format in argument 1!"), std::string::npos) << r.err;
    // The script calls the command in lower case, but the message names it in its mixed-case
    // spelling.
    EXPECT_NE(r.err.find("ChangeDisplaySize"), std::string::npos) << r.err;
}

// Start-up needs no display until the display opens: a bare player and a
// missing applet behave as anywhere; an applet ends with the reason.
TEST(PlayerDisplay, WithoutAReachableDisplayOnlyTheDisplayFails) {
    TempDir dir;
    // Loops forever, so if a display did open here, the run would go on until its time limit and
    // show up as timed out.
    std::string applet = WriteApplet(dir, 160, 120, 0, kLoopForever);
    const std::vector<std::string> noDisplay = {"KALIMBRA_BACKEND=sdl", "SDL_VIDEODRIVER=offscreen"};
    ProcessResult bare = RunProcess({BinPath("kalimbra-player")}, {dir.path(), noDisplay, {}, 60});
    EXPECT_EQ(bare.exitStatus, 0);
    // Joined so that one check covers both streams: without an applet the player prints nothing at
    // all.
    EXPECT_EQ(bare.out + bare.err, "");
    ProcessResult missing = RunProcess({BinPath("kalimbra-player"), "nothere.kla"}, {dir.path(), noDisplay, {}, 60});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_NE(missing.err.find("File nothere.kla does not exist!"), std::string::npos) << missing.err;
    // The missing applet must be the only complaint, which shows that the player does not reach
    // for a display before it has an applet.
    EXPECT_EQ(missing.err.find("display"), std::string::npos) << missing.err;
    ProcessResult shown = RunProcess({BinPath("kalimbra-player"), applet}, {dir.path(), noDisplay, {}, 60});
    EXPECT_EQ(shown.exitStatus, 1);
    EXPECT_FALSE(shown.timedOut);
    EXPECT_NE(shown.err.find("No display is reachable"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("Unable to open window!"), std::string::npos) << shown.err;
}

TEST(PlayerDisplay, RealWindowShowsTheAppletAndItsCloseButtonEndsThePlayer) {
    XvfbSession x(800, 600);
    if (!x.Ok()) GTEST_SKIP() << "Xvfb cannot be started";
    TempDir dir;
    std::string applet = WriteApplet(dir, 200, 150, 0xC08040, kLoopForever);
    // Written by the user thread and read only after join, so it needs no lock.
    uint32_t seen = 0;
    // Plays the user from a second thread, because RunProcess blocks until the player has ended
    // and the close request has to arrive while it runs.
    std::thread user([&] {
        unsigned long w = x.FindWindow("KalimbraPlayer", 20000);
        // Without a window nothing sends the close request, so the player runs into its time limit
        // and the checks below fail.
        if (!w) return;
        // The centre of the screen and of the window, once presented.
        WaitFor([&] { return x.ScreenPixel(400, 300) == 0xC08040u; }, 20000);
        seen = x.ScreenPixel(400, 300);
        if (const char* shots = std::getenv("KALIMBRA_SCREENSHOT_DIR")) x.Screenshot(std::string(shots) + "/player.png");
        x.RequestClose(w);
    });
    setenv("KALIMBRA_BACKEND", "sdl", 1);  // the child inherits it
    ProcessResult r = RunProcess({BinPath("kalimbra-player"), applet}, {dir.path(), {}, {}, 60});
    // Gives tests that run later in this process the headless backend.
    setenv("KALIMBRA_BACKEND", "headless", 1);
    // Must come before seen is read, and before the thread object is destroyed, since destroying a
    // thread that is still joinable ends the program.
    user.join();
    EXPECT_EQ(seen, 0xC08040u);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.err, "");  // closing is no error: no box
}

}  // namespace
}  // namespace kal::test
