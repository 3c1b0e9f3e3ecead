// The event library's input queries and waits, the quit switches and the
// game controller ports, driven by event scripts on the virtual clock.
#include "events/event_fixture.h"

namespace kal::test {
namespace {

class InputCommands : public EventTest {};

TEST_F(InputCommands, QueriesSeeKeysButtonsAndThePointer) {
    std::string out = Run(R"(
Function Report(m)
    out(m.key, IsKeyDown("a"), IsKeyDown("B"), IsKeyDown("F1"), IsLeftMouse(), IsRightMouse(), MouseX(), MouseY())
EndFunction
InstallEventHandler({onkeydown = Report})
Repeat
    WaitEvent
Forever
)",
                          "1000 move 30 40\n2000 down left\n3000 keydown a\n4000 keydown F1\n5000 up left\n"
                          "6000 down right 500 -20\n7000 keydown B\n");
    // The pointer may lie outside the display.
    EXPECT_EQ(out, "a 1 0 0 1 0 30 40\nF1 1 0 1 1 0 30 40\nB 1 1 1 0 1 500 -20\n");
}

TEST_F(InputCommands, AKeyReleasedWithAnotherShiftStateIsNoLongerDown) {
    std::string out = Run(R"(
InstallEventHandler({onkeyup = Function(m) out(m.key, IsKeyDown("a"), IsKeyDown("A")) EndFunction})
WaitEvent
)",
                          "10 keydown a\n20 keyup shift+a\n");
    EXPECT_EQ(out, "a 0 0\n");
}

TEST_F(InputCommands, WaitsReturnWhenTheirInputCame) {
    struct Case {
        const char* wait;
        const char* input;
        int seconds;  // when the wait returned
    } cases[] = {
        // A press and release within one batch counts.
        {"WaitKeyDown(\"x\")", "3000 key x\n", 3},
        {"WaitKeyDown(\"ESC\")", "1000 key x\n4000 key ESC\n", 4},
        // Held when the wait began: released first, then a new press.
        {"WaitKeyDown(\"x\")", "0 keydown x\n2000 keyup x\n4000 key x\n", 4},
        {"WaitLeftMouse", "1000 click right 5 5\n3000 click left 5 5\n", 3},
        {"WaitRightMouse", "2000 down right\n5000 up right\n", 5},
        {"WhileMouseDown", "0 down left\n6000 up left\n", 6},
        {"WhileRightMouseDown", "0 down right\n4000 up right\n", 4},
        {"WhileMouseDown", "6000 click left 1 1\n", 2},  // not held: at once
    };
    for (const Case& c : cases) {
        // The input comes while the script waits 1.5 s first (whole seconds
        // and inputs seconds apart leave room for a loaded machine's delays).
        std::string out = Run(std::string("StartTimer(1)\nWait(1500, #MILLISECONDS)\nsettle()\n") + c.wait +
                                  "\nout(Int((GetTimer(1) + 500) / 1000))\n",
                              c.input);
        EXPECT_EQ(out, std::to_string(c.seconds) + "\n") << c.wait << " " << c.input;
    }
}

TEST_F(InputCommands, WaitingForAClickEmptiesTheQueue) {
    std::string out = Run(R"(
InstallEventHandler({onkeydown = Function(m) out(m.key) EndFunction})
WaitLeftMouse
WaitEvent
)",
                          "1000 key a\n2000 click left 1 1\n3000 key b\n");
    EXPECT_EQ(out, "b\n");
}

TEST_F(InputCommands, BadKeyNamesAreWrongUsage) {
    for (const char* call : {"IsKeyDown(\"xy\")", "WaitKeyDown(\"\")", "IsKeyDown(\" \")", "WaitKeyDown(\"F20\")"}) {
        std::string out = Run(std::string(call) + "\nout(\"after\")\n");
        EXPECT_EQ(ErrorText(), "Wrong usage/parameters for this command!\nRead the documentation!") << call;
        EXPECT_EQ(out, "") << call;
    }
}

TEST_F(InputCommands, QuitSwitchesEndTheScriptWithoutAnError) {
    struct Case {
        const char* setup;
        const char* input;
        bool quits;
    } cases[] = {
        {"EscapeQuit(True)", "100 key ESC\n200 key a\n", true},
        {"", "100 key ESC\n200 key a\n", false},
        {"LeftMouseQuit(True)", "100 down left 5 5\n200 key a\n", true},
        // Pressed and released within one batch.
        {"LeftMouseQuit(True)", "100 click left 5 5\n200 key a\n", true},
        {"", "100 click left 5 5\n200 key a\n", false},
        {"CtrlCQuit(False)", "100 key ctrl+c\n200 key a\n", false},
        {"", "100 key ctrl+c\n200 key a\n", true},
    };
    for (const Case& c : cases) {
        std::string out = Run(std::string(c.setup) + R"(
InstallEventHandler({onkeydown = Function(m) If m.key = "a" Then out("a") End EndIf EndFunction})
Repeat
    WaitEvent
Forever
)",
                              c.input);
        EXPECT_EQ(out, c.quits ? "" : "a\n") << c.setup << " " << c.input;
        EXPECT_EQ(ErrorText(), "") << c.setup;
    }
}

TEST_F(InputCommands, ControllerPortsGiveDirectionsAndFire) {
    std::string out = Run(R"(
out(JoyDir(1), JoyFire(1), JoyDir(0), JoyDir(2), #JOYNODIR)
For i = 1 To 7
    Wait(1001, #MILLISECONDS)
    settle()
    out(JoyDir(1), JoyFire(1), JoyDir(2), JoyFire(2))
Next
)",
                          "500 pad 1 press up\n"
                          "1500 pad 1 press right\n"
                          "2500 pad 1 release up\n2500 pad 2 stick 0 -32768\n2500 pad 2 press a\n"
                          "3500 pad 1 release right\n3500 pad 1 stick 20000 20000\n"
                          "4500 pad 1 stick 5000 -5000\n4500 pad 1 press y\n"
                          "5500 pad 1 disconnect\n"
                          "6500 pad 2 release a\n6500 pad 2 stick -30000 100\n");
    EXPECT_EQ(out,
              "8 0 8 8 8\n"
              "0 0 8 0\n"   // up
              "1 0 8 0\n"   // up and right: #JOYUPRIGHT
              "2 0 0 1\n"   // right; the second controller's stick up, its A held
              "3 0 0 1\n"   // the stick down and right
              "8 1 0 1\n"   // inside the dead zone, Y held
              "0 1 8 0\n"   // the first went: the second is port 1
              "6 0 8 0\n");
}

}  // namespace
}  // namespace kal::test
