// Intervals and timeouts on the platform's timer service (the virtual clock
// of the headless backend makes their waits instant and exact).
#include "events/event_fixture.h"

namespace kal::test {
namespace {

class Timers : public EventTest {};

// The handler judges its own timing: at n = 3 it wants at least 2000 ms on the timer. That third
// call also clears the interval, and the last line bounds the whole run by four periods.
TEST_F(Timers, AnIntervalFiresAtOnceAndThenEveryPeriod) {
    std::string out = Run(R"(
Function Tick(m)
    n = n + 1
    t = GetTimer(1)
    ; the first at once, the n-th no sooner than n - 1 periods on
    If n = 1
        ok = t < 500
    Else
        ok = t >= (n - 1) * 1000
    EndIf
    out(m.action, m.id, ok)
    If n = 3 Then ClearInterval(1)
EndFunction
StartTimer(1)
SetInterval(1, Tick, 1000)
While n < 3
    WaitEvent
Wend
out(GetTimer(1) < 4000)
)");
    // About once a second: never early, and not far behind (a delivery
    // may come late; the firings keep their period).
    EXPECT_EQ(out, "Interval 1 1\nInterval 1 1\nInterval 1 1\n1\n");
}

// n counts handler calls, so the first output shows that 5.5 periods of waiting led to a single
// call. The timer starts after that, so the bound of 1000 covers only the wait for the next
// firing.
TEST_F(Timers, FiringsWhileTheScriptIsBusyAreDeliveredOnce) {
    std::string out = Run(R"(
SetInterval(1, Function() n = n + 1 EndFunction, 1000)
Wait(5500, #MILLISECONDS)
WaitEvent
out(n)
StartTimer(1)
WaitEvent
out(n, GetTimer(1) <= 1000)
)");
    // One delivery for five firings; then the interval goes on firing.
    EXPECT_EQ(out, "1\n2 1\n");
}

// The first timeout is due at 100 and its replacement at 200, so a surviving first one would print
// before it.
TEST_F(Timers, ASecondTimeoutWithTheSameIdReplacesTheFirst) {
    std::string out = Run(R"(
SetTimeout(1, Function(m) out("first") EndFunction, 100)
SetTimeout(1, Function(m) out(m.action, m.id, "second") EndFunction, 200)
SetTimeout(2, Function(m) out("end") End EndFunction, 1000)
WaitEvent
out("after")
WaitEvent
)");
    EXPECT_EQ(out, "Timeout 1 second\nafter\nend\n");
    // End inside a handler stops the script without leaving an error text.
    EXPECT_EQ(ErrorText(), "");
}

// The four intervals come due together, and interval 1 removes a record still ahead in the same
// walk. Intervals 3 and 4 must keep their turn in that round; afterwards only 3 is left.
TEST_F(Timers, ClearingAnIntervalInItsOwnHandlerLeavesTheOthers) {
    std::string out = Run(R"(
SetInterval(1, Function() out("1") ClearInterval(1) ClearInterval(2) EndFunction, 100)
SetInterval(2, Function() out("2") EndFunction, 100)
SetInterval(3, Function() n = n + 1 out("3", n) If n = 3 Then ClearInterval(3) EndIf EndFunction, 100)
SetInterval(4, Function() out("4") ClearInterval(4) EndFunction, 100)
While n < 3
    WaitEvent
Wend
)");
    // Interval 2 fired too, but its record went before the walk reached it.
    EXPECT_EQ(out, "1\n3 1\n4\n3 2\n3 3\n");
}

// The handler sets its own id 4 anew, so firings come at 300, 600 and 900 ms. The third call sets
// nothing, so ClearTimeout fails, and ExitOnError(False) lets the script print the error number.
TEST_F(Timers, ATimeoutMaySetItselfAgain) {
    std::string out = Run(R"(
Function Again(m)
    n = n + 1
    out(n, Int(GetTimer(1) / 100))
    If n < 3 Then SetTimeout(m.id, Again, 300)
EndFunction
StartTimer(1)
SetTimeout(4, Again, 300)
While n < 3
    WaitEvent
Wend
ExitOnError(False)
ClearTimeout(4)
out(GetLastError())
)");
    EXPECT_EQ(out, "1 3\n2 6\n3 9\n1194\n");
}

// Times print in units of 50 ms. The change starts the interval over with a firing at once (the
// second 0), then 100 / 50 = 2 and 200 / 50 = 4.
TEST_F(Timers, ChangeIntervalStartsOverWithTheNewPeriod) {
    std::string out = Run(R"(
Function Tick(m)
    n = n + 1
    out(Int(GetTimer(1) / 50))
    If n = 1 Then ChangeInterval(1, 100)
    If n = 4 Then ClearInterval(1)
EndFunction
StartTimer(1)
SetInterval(1, Tick, 1000)
While n < 4
    WaitEvent
Wend
)");
    EXPECT_EQ(out, "0\n0\n2\n4\n");
}

TEST_F(Timers, BadTimersGiveTheirErrors) {
    struct Case {
        const char* call;
        const char* error;
    } cases[] = {
        {"SetInterval(0, f, 10)", "Please use only positive integers for your objects!"},
        {"SetTimeout(-1, f, 10)", "Please use only positive integers for your objects!"},
        {"SetInterval(1, f, 0)", "Wrong usage/parameters for this command!\nRead the documentation!"},
        {"SetTimeout(1, f, -5)", "Wrong usage/parameters for this command!\nRead the documentation!"},
        {"SetInterval(1, 5, 10)", "Function expected in argument 2!"},
        {"ClearInterval(3)", "Could not find interval function 3!"},
        {"ClearTimeout(3)", "Could not find timeout function 3!"},
        {"ChangeInterval(3, 10)", "Could not find interval function 3!"},
        {"SetInterval(3, f, 10)\nChangeInterval(3, 0)", "Wrong usage/parameters for this command!\nRead the documentation!"},
    };
    for (const Case& c : cases) {
        // The empty output checked below shows that the failing call ended the script.
        std::string out = Run(std::string("f = Function() EndFunction\n") + c.call + "\nout(\"after\")\n");
        EXPECT_EQ(ErrorText(), c.error) << c.call;
        EXPECT_EQ(out, "") << c.call;
    }
}

TEST_F(Timers, AFailingHandlerEndsTheWaitWithItsError) {
    std::string out = Run(R"(
SetInterval(1, Function() out("tick") Error("stopped") EndFunction, 100)
WaitEvent
out("not reached")
)");
    EXPECT_EQ(out, "tick\n");
    EXPECT_EQ(ErrorText(), "stopped");
}

}  // namespace
}  // namespace kal::test
