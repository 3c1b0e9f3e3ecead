// Real input: an applet that writes down every event its handlers get,
// played on the SDL backend in a private X server driven by xdotool (keys,
// clicks, hover, a drag out of a button, a drag of the window, window
// moves, resizes, focus changes and the close button), and the same user
// written as an event script for the headless backend. Both journals must
// read as the user acted.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/xvfb_session.h"

namespace kal::test {
namespace {

// Each event becomes a line of standard output; the window's title counts
// the lines, so the driver of the real window knows when a step arrived.
const char* const kJournal = R"(
@DISPLAY {Width = 240, Height = 160, Title = "Journal", Borderless = True, Sizeable = True, X = 100, Y = 100, Color = $305070}
n = 0
begun = 0
Function Log(text)
    If begun = 0 Then Return
    n = n + 1
    DebugPrint(text)
    SetTitle("Journal " .. n)
EndFunction
Function Key(m)
    k = m.key
    If k = "\n" Then k = "<newline>"
    If k = "        " Then k = "<tab>"
    If k = " " Then k = "<space>"
    If k = "F1" And begun = 0
        begun = 1
        Log("Begin")
        Return
    EndIf
    Log(m.action .. " " .. k)
EndFunction
Function Window(m)
    If m.action = "MoveWindow"
        Log(m.action .. " " .. m.x .. " " .. m.y)
    ElseIf m.action = "SizeWindow"
        Log(m.action .. " " .. m.width .. " " .. m.height)
    Else
        Log(m.action)
    EndIf
    If m.action = "CloseWindow" Then End
EndFunction
Function Button(m)
    Log(m.action .. " " .. m.id)
EndFunction
InstallEventHandler({onkeydown = Key, onkeyup = Key, activewindow = Window, inactivewindow = Window,
    movewindow = Window, sizewindow = Window, closewindow = Window})
MakeButton(1, #SIMPLEBUTTON, 40, 40, 60, 40, {onmouseover = Button, onmouseout = Button, onmousedown = Button,
    onmouseup = Button, onrightmousedown = Button, onrightmouseup = Button})
SetTitle("Journal 0")
Repeat
    WaitEvent
Forever
)";

// One thing the user does: as xdotool arguments (a leading '!' marks the
// steps the driver does itself), as event-script lines, and the journal
// lines it gives.
struct Step {
    std::string xdotool;
    std::string events;
    std::vector<std::string> journal;
};

// Screen positions of the client area at (100, 100), later moved.
std::vector<Step> Steps() {
    return {
        {"key F1", "0 key F1\n", {"Begin", "OnKeyUp F1"}},
        {"key a", "100 key a\n", {"OnKeyDown a", "OnKeyUp a"}},
        {"key shift+a", "200 key A\n", {"OnKeyDown A", "OnKeyUp A"}},
        {"key Tab", "300 key TAB\n", {"OnKeyDown <tab>", "OnKeyUp <tab>"}},
        {"key Return", "400 key RETURN\n", {"OnKeyDown <newline>", "OnKeyUp <newline>"}},
        {"key space", "450 key SPACE\n", {"OnKeyDown <space>", "OnKeyUp <space>"}},
        {"mousemove 160 160", "500 move 60 60\n", {"OnMouseOver 1"}},
        {"click 1", "600 click left 60 60\n", {"OnMouseDown 1", "OnMouseUp 1"}},
        {"click 3", "700 click right 60 60\n", {"OnRightMouseDown 1", "OnRightMouseUp 1"}},
        // Out of the button while held: the out comes with the release.
        {"mousedown 1 mousemove 300 240 mouseup 1", "800 down left\n850 move 200 140\n900 up left\n",
         {"OnMouseDown 1", "OnMouseOut 1"}},
        // The borderless window dragged by its top strip, in one motion (a
        // drag of several motions may be reported at a position in between
        // when the player reads the first before the next arrives).
        {"mousemove 220 105 mousedown 1 mousemove 270 135 mouseup 1",
         "1000 move 120 5\n1050 down left\n1075 move 170 35\n1150 up left\n",
         {"MoveWindow 150 130"}},
        {"!windowmove 300 200", "1300 movewindow 300 200\n", {"MoveWindow 300 200"}},
        {"!windowsize 280 180", "1400 resize 280 180\n", {"SizeWindow 280 180"}},
        {"!blur", "1500 blur\n", {"InactiveWindow"}},
        {"!focus", "1600 focus\n", {"ActiveWindow"}},
        {"!close", "1700 close\n", {"CloseWindow"}},
    };
}

std::string Expected() {
    std::string text;
    for (const Step& s : Steps())
        for (const std::string& line : s.journal) text += line + "\n";
    return text;
}

std::string BuildApplet(const TempDir& dir) {
    dir.Write("journal.kls", kJournal);
    ProcessResult r = RunProcess({BinPath("kalimbra"), "build", "-o", "journal.kla", "journal.kls"}, {dir.path(), {}, {}, 60});
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
    return dir.File("journal.kla");
}

TEST(InputJournal, TheHeadlessBackendReadsTheUserFromAnEventScript) {
    TempDir dir;
    std::string applet = BuildApplet(dir);
    std::string events;
    for (const Step& s : Steps()) events += s.events;
    dir.Write("events.txt", events);
    ProcessResult r = RunProcess({BinPath("kalimbra-player"), applet, "-QUIET"},
                                 {dir.path(), {"KALIMBRA_BACKEND=headless", "KALIMBRA_EVENTS=" + dir.File("events.txt")}, {}, 60});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, Expected());
}

TEST(InputJournal, ARealWindowReadsTheUserFromTheXServer) {
    XvfbSession x(1024, 768);
    if (!x.Ok()) GTEST_SKIP() << "Xvfb cannot be started";
    TempDir dir;
    std::string applet = BuildApplet(dir);
    const unsigned long other = x.ShowColouredWindow(700, 500, 100, 100, 0x808080);
    ASSERT_NE(other, 0u);
    std::atomic<bool> allSeen{true};
    std::string failedStep;
    std::thread user([&] {
        unsigned long w = x.FindWindow("Journal 0", 20000);
        if (!w) {
            allSeen = false;
            failedStep = "the window";
            return;
        }
        const std::string id = std::to_string(w);
        x.XDoTool("windowfocus --sync " + id);
        int lines = 0;
        for (const Step& s : Steps()) {
            if (s.xdotool == "!close") {
                x.RequestClose(w);
            } else if (s.xdotool == "!blur") {
                x.XDoTool("windowfocus --sync " + std::to_string(other));
            } else if (s.xdotool == "!focus") {
                x.XDoTool("windowfocus --sync " + id);
            } else if (s.xdotool[0] == '!') {
                x.XDoTool(s.xdotool.substr(1, s.xdotool.find(' ') - 1) + " " + id + s.xdotool.substr(s.xdotool.find(' ')));
            } else {
                x.XDoTool(s.xdotool);
            }
            lines += static_cast<int>(s.journal.size());
            if (s.xdotool == "!close") break;
            // The step has arrived when the title counts its lines.
            if (!x.FindWindow("Journal " + std::to_string(lines), 20000)) {
                allSeen = false;
                failedStep = s.xdotool;
                x.RequestClose(w);
                return;
            }
        }
    });
    ProcessResult r =
        RunProcess({BinPath("kalimbra-player"), applet, "-QUIET"}, {dir.path(), {"KALIMBRA_BACKEND=sdl"}, {}, 120});
    user.join();
    EXPECT_TRUE(allSeen) << "no journal line after " << failedStep << "\n" << r.out;
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, Expected());
}

}  // namespace
}  // namespace kal::test
