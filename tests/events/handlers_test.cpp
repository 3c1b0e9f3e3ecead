// Event handlers installed with InstallEventHandler: the messages they get
// for keys, the pointer and window changes, the order WaitEvent delivers
// in, and what bad handlers and bad input do.
#include <string>

#include "events/event_fixture.h"
#include "runtime/error_codes.h"

namespace kal::test {
namespace {

// Handlers that report their message: out(action, fields...).
const char* const kReporters = R"(
Function Report(m)
    If m.action = "OnKeyDown" Or m.action = "OnKeyUp"
        out(m.action, "[" .. m.key .. "]")
    ElseIf m.action = "SizeWindow"
        out(m.action, m.width, m.height)
    ElseIf m.action = "MoveWindow" Or m.action = "OnMouseMove"
        out(m.action, m.x, m.y)
    Else
        out(m.action)
    EndIf
EndFunction
)";

class Handlers : public EventTest {};

// TAB arrives as eight spaces, RETURN as a newline and SPACE as a blank, while keys without a
// character carry their name. Each "key" input also releases the key, which goes unreported
// without an onkeyup handler.
TEST_F(Handlers, KeysReachTheirHandlersWithTheKeyText) {
    std::string out = Run(std::string(kReporters) + R"(
InstallEventHandler({onkeydown = Report})
Repeat
    WaitEvent
Forever
)",
                          "10 key a\n20 key A\n30 key TAB\n40 key RETURN\n50 key SPACE\n60 key ESC\n70 key F12\n"
                          "80 key DEL\n");
    EXPECT_EQ(out,
              "OnKeyDown [a]\nOnKeyDown [A]\nOnKeyDown [        ]\nOnKeyDown [\n]\nOnKeyDown [ ]\n"
              "OnKeyDown [ESC]\nOnKeyDown [F12]\nOnKeyDown [DEL]\n");
    EXPECT_EQ(code, kOk);  // the input ran out: the player ends the script as a close would
}

// The second call removes onkeyup with 0, leaves onkeydown alone because the table does not
// mention it, and ignores the unknown field. The release of b therefore reaches nobody.
TEST_F(Handlers, ANumberRemovesAHandlerAndAMissingFieldKeepsIt) {
    std::string out = Run(std::string(kReporters) + R"(
InstallEventHandler({onkeydown = Report, onkeyup = Report})
WaitEvent
WaitEvent
InstallEventHandler({onkeyup = 0, nosuchhandler = 5})
WaitEvent
out("down only")
WaitEvent
)",
                          "1000 keydown a\n2000 keyup a\n3000 keydown b\n4000 keyup b\n");
    EXPECT_EQ(out, "OnKeyDown [a]\nOnKeyUp [a]\nOnKeyDown [b]\ndown only\n");
}

// With a closewindow handler installed, the close button only sends a message, so the script lives
// on to report the second close as well. The position follows from the frame: 100 - 4 = 96 and 50
// - 24 = 26.
TEST_F(Handlers, WindowChangesReachTheirHandlers) {
    std::string out = Run(std::string(kReporters) + R"(
InstallEventHandler({activewindow = Report, inactivewindow = Report, hidewindow = Report,
    showwindow = Report, sizewindow = Report, movewindow = Report, closewindow = Report,
    onmousemove = Report})
Repeat
    WaitEvent
Forever
)",
                          "1000 blur\n2000 focus\n3000 minimise\n4000 restore\n5000 resize 300 180\n6000 movewindow 100 50\n"
                          "7000 move 12 34\n12000 close\n13000 close\n");
    // The framed window's position is its frame's, the client area less
    // the pretended frame of 24 pixels above and 4 at the sides.
    EXPECT_EQ(out,
              "InactiveWindow\nActiveWindow\nHideWindow\nShowWindow\nSizeWindow 300 180\nMoveWindow 96 26\n"
              "OnMouseMove 12 34\nCloseWindow\nCloseWindow\n");
    EXPECT_EQ(code, kOk);
}

// The first close is only reported; after the handler is removed, the second ends the script
// inside WaitEvent, before the key at 3000. This is a regular end: kOk and no error text.
TEST_F(Handlers, WithoutACloseHandlerTheCloseButtonEndsTheScript) {
    std::string out = Run(std::string(kReporters) + R"(
InstallEventHandler({closewindow = Report})
WaitEvent
InstallEventHandler({closewindow = 0})
WaitEvent
out("not reached")
)",
                          "1000 close\n2000 close\n3000 key a\n");
    EXPECT_EQ(out, "CloseWindow\n");
    EXPECT_EQ(code, kOk);
    EXPECT_EQ(ErrorText(), "");
}

// Wait and settle make sure that the key's records are already queued when the interval is set up.
// The single WaitEvent then delivers the timer first and both key records after it; ClearInterval
// keeps the timer from firing again.
TEST_F(Handlers, FiredTimersComeBeforeQueuedInput) {
    std::string out = Run(std::string(kReporters) + R"(
InstallEventHandler({onkeydown = Report, onkeyup = Report})
Wait(50, #MILLISECONDS)
settle()
SetInterval(1, Function(m) out(m.action, m.id) ClearInterval(1) EndFunction, 1000)
WaitEvent
)",
                          "10 key a\n");
    EXPECT_EQ(out, "Interval 1\nOnKeyDown [a]\nOnKeyUp [a]\n");
}

// The keys come at 10 and 20 ms but are not looked at until about 2000 ms, so they are older than
// a timeout of 1500 and younger than one of 5000. The loop runs until the script's own timer
// fires, so it ends even when both keys were dropped.
TEST_F(Handlers, InputOlderThanTheEventTimeoutIsDropped) {
    const std::string script = std::string(kReporters) + R"(
SetEventTimeout(%d)
done = 0
InstallEventHandler({onkeydown = Report})
Wait(2000, #MILLISECONDS)
settle()
SetTimeout(1, Function() out("timeout") done = 1 EndFunction, 100)
While done = 0
    WaitEvent
Wend
)";
    struct Case {
        int timeout;
        const char* out;
    } cases[] = {{1500, "timeout\n"}, {5000, "OnKeyDown [a]\nOnKeyDown [b]\ntimeout\n"}};
    for (const Case& c : cases) {
        char text[2048];
        // The whole script serves as the format string, so neither it nor kReporters may contain a
        // percent sign other than the one %d.
        std::snprintf(text, sizeof text, script.c_str(), c.timeout);
        EXPECT_EQ(Run(text, "10 key a\n20 key b\n"), c.out) << c.timeout;
    }
}

// A handler must be a function value: the name of one as a string is refused, and so is an empty
// table.
TEST_F(Handlers, BadHandlerTablesAreArgumentErrors) {
    struct Case {
        const char* table;
        const char* error;
    } cases[] = {
        {"{onkeydown = \"Report\"}", "Function expected in argument 1!"},
        {"{closewindow = {}}", "Function expected in argument 1!"},
        {"5", "Table expected in argument 1!"},
    };
    for (const Case& c : cases) {
        std::string out = Run(std::string("ExitOnError(False)\nInstallEventHandler(") + c.table + ")\nout(\"after\")\n");
        EXPECT_EQ(out, "") << c.table;  // argument errors stop the script whatever ExitOnError says
        EXPECT_EQ(ErrorText(), c.error) << c.table;
    }
}

// The handler's error becomes the error of the WaitEvent that called it, so neither the rest of
// the handler nor the line after the wait runs. Waiting for events inside a handler is itself such
// an error.
TEST_F(Handlers, AHandlerThatFailsOrWaitsEndsTheWaitWithItsError) {
    struct Case {
        const char* body;
        ErrorCode code;
    } cases[] = {
        {"x = 1 / 0", kErrDivisionByZero},
        {"WaitEvent", kErrWrongUsage},
    };
    for (const Case& c : cases) {
        std::string out = Run(std::string("InstallEventHandler({onkeydown = Function(m)\nout(\"in\")\n") + c.body +
                                  "\nout(\"not reached\")\nEndFunction})\nWaitEvent\nout(\"after\")\n",
                              "10 key a\n");
        EXPECT_EQ(out, "in\n") << c.body;
        EXPECT_EQ(code, c.code) << c.body;
    }
}

// End inside a handler stops the script with kErrUserAbort, unlike a close or exhausted input,
// which give kOk; ErrorText is empty in both cases.
TEST_F(Handlers, AHandlerThatEndsTheScriptEndsItSilently) {
    std::string out = Run(R"(
InstallEventHandler({onkeydown = Function(m) out("ending") End EndFunction})
WaitEvent
out("not reached")
)",
                          "10 key a\n");
    EXPECT_EQ(out, "ending\n");
    EXPECT_EQ(code, kErrUserAbort);
    EXPECT_EQ(ErrorText(), "");
}

// First takes itself out of the handler table and then forces a garbage collection while it is
// still running. It must still finish with its message intact, and only the next key goes to
// Second.
TEST_F(Handlers, AHandlerReplacingItselfKeepsRunning) {
    std::string out = Run(R"(
Function Second(m)
    out("second", m.key)
EndFunction
Function First(m)
    InstallEventHandler({onkeydown = Second})
    CollectGarbage()
    out("first", m.key)
EndFunction
InstallEventHandler({onkeydown = First})
Repeat
    WaitEvent
Forever
)",
                          "10 key a\n20 key b\n");
    EXPECT_EQ(out, "first a\nsecond b\n");
}

// The script sleeps while the 600 records arrive, so nothing drains the queue and only the first
// 256 fit. The later b gets through because the loop has emptied the queue by then, and it reports
// the presses counted so far: 256 / 2 = 128.
TEST_F(Handlers, AFullQueueDropsNewInputAndGoesOn) {
    std::string input;
    for (int i = 0; i < 300; ++i) input += "0 key a\n";  // 600 records at once
    input += "3000 key b\n";
    std::string out = Run(R"(
InstallEventHandler({onkeydown = Function(m) If m.key = "b" Then out("b", n) Else n = n + 1 EndIf EndFunction})
n = 0
Wait(500, #MILLISECONDS)
Repeat
    WaitEvent
Forever
)",
                          input);
    EXPECT_EQ(out, "b 128\n");  // 256 records: 128 presses and their releases
}

}  // namespace
}  // namespace kal::test
