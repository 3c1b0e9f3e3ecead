// Label-style events: key labels and label buttons make WaitEvent jump to
// the script's labels as Gosub does; the ALL forms, switching records on
// and off, WhileMouseOn and WhileKeyDown.
#include "events/event_fixture.h"

namespace kal::test {
namespace {

class LabelEvents : public EventTest {};

// The jump works like Gosub: Return leads back to the loop, which waits for the next key.
TEST_F(LabelEvents, AKeyLabelWinsOverTheHandlerAndTakesTheRecord) {
    std::string out = Run(R"(
CreateKeyDown(1, "a")
CreateKeyDown(2, "c")
InstallEventHandler({onkeydown = Function(m) out("handler", m.key) EndFunction})
Repeat
    WaitEvent
Forever
Label ONKEYDOWN1
    out("label")
Return
)",
                          "1000 key a\n2000 key b\n3000 key c\n4000 key A\n");
    // No label ONKEYDOWN2: the handler gets "c". Key labels ignore case.
    EXPECT_EQ(out, "label\nhandler b\nhandler c\nlabel\n");
}

// Neither key has a label of its own, so both land on ONKEYDOWNALL, where GetEventCode tells them
// apart. Button 3 does have one, and it wins over ONBUTTONCLICKALL: both clicks give "click 3" and
// the DisableEvent there is never reached.
TEST_F(LabelEvents, AllFormsJumpToOneLabelAndTellTheId) {
    std::string out = Run(R"(
CreateKeyDown(7, "x")
CreateKeyDown(8, "SPACE")
CreateButton(3, 0, 0, 99, 99)
EnableEvent(#ONKEYDOWNALL)
EnableEvent(#ONBUTTONCLICKALL)
Repeat
    WaitEvent
Forever
Label ONKEYDOWNALL
    out("key", GetEventCode())
Return
Label ONBUTTONCLICKALL
    out("click", GetEventCode())
    DisableEvent(#ONBUTTONCLICKALL)
Return
Label ONBUTTONCLICK3
    out("click 3")
Return
)",
                          "1000 key SPACE\n2000 key x\n3000 click left 5 5\n4000 click left 6 6\n");
    EXPECT_EQ(out, "key 8\nkey 7\nclick 3\nclick 3\n");
}

// Each of the four keys meets one state of the record: disabled, the handler gets a; enabled, the
// label does; modified, the label answers to b; removed, b falls back to the handler. End keeps
// the main block from running into the label.
TEST_F(LabelEvents, DisabledRecordsDoNotJump) {
    std::string out = Run(R"(
CreateKeyDown(1, "a")
InstallEventHandler({onkeydown = Function(m) out("handler", m.key) EndFunction})
DisableEvent(#ONKEYDOWN, 1)
WaitEvent
EnableEvent(#ONKEYDOWN, 1)
WaitEvent
ModifyKeyDown(1, "b")
WaitEvent
RemoveKeyDown(1)
WaitEvent
End
Label ONKEYDOWN1
    out("label")
Return
)",
                          "1000 key a\n2000 key a\n3000 key b\n4000 key b\n");
    EXPECT_EQ(out, "handler a\nlabel\nlabel\nhandler b\n");
}

// WhileMouseOn holds the over label until the pointer leaves, so "out" follows only with the next
// move away. When a click brings the pointer onto the button, the press jumps first and the hover
// after it: "click 30 25", then "over". The right click at 300, 190 hits nothing.
TEST_F(LabelEvents, LabelButtonsJumpOnPressesAndWhileThePointerIsOver) {
    std::string out = Run(R"(
CreateButton(1, 10, 10, 50, 30)
Repeat
    WaitEvent
Forever
Label ONBUTTONOVER1
    out("over")
    WhileMouseOn
    out("out")
Return
Label ONBUTTONCLICK1
    out("click", MouseX(), MouseY())
Return
Label ONBUTTONRIGHTCLICK1
    out("right click")
Return
)",
                          "1000 move 20 20\n5000 move 100 100\n10000 click left 30 25\n15000 move 200 150\n"
                          "20000 click right 300 190\n25000 click right 12 12\n30000 move 0 100\n");
    EXPECT_EQ(out, "over\nout\nclick 30 25\nover\nout\nright click\nover\nout\n");
}

// After ModifyButton the click at 20, 20 misses, and the first WaitEvent keeps waiting until the
// one at 110, 110 hits. ClearEvents drops button 2 as well, so the click at 5, 5 does nothing and
// the key ends the second wait.
TEST_F(LabelEvents, ModifiedAndRemovedButtons) {
    std::string out = Run(R"(
CreateButton(1, 10, 10, 50, 30)
ModifyButton(1, 100, 100, 120, 120)
WaitEvent
RemoveButton(1)
CreateButton(2, 0, 0, 10, 10)
ClearEvents()
InstallEventHandler({onkeydown = Function(m) out("key") EndFunction})
WaitEvent
End
Label ONBUTTONCLICK1
    out("click 1", MouseX())
Return
Label ONBUTTONCLICK2
    out("click 2")
Return
)",
                          "1000 click left 20 20\n2000 click left 110 110\n3000 click left 5 5\n4000 key k\n");
    EXPECT_EQ(out, "click 1 110\nkey\n");
}

// WhileKeyDown takes no key name; it waits for the key whose label is running. That key is held
// from 10 to 500 ms, 490 ms in all, and the limit of 400 leaves room for a late start of the
// timer.
TEST_F(LabelEvents, WhileKeyDownWaitsForTheLabelsKey) {
    std::string out = Run(R"(
CreateKeyDown(1, "a")
Repeat
    WaitEvent
Forever
Label ONKEYDOWN1
    StartTimer(1)
    WhileKeyDown
    out("held", GetTimer(1) >= 400)
Return
)",
                          "10 keydown a\n500 keyup a\n");
    EXPECT_EQ(out, "held 1\n");
}

// The first key meets the wait inside Waiting and goes to the handler; the second meets the wait
// in the main block and jumps.
TEST_F(LabelEvents, NoLabelIsTakenFromInsideAFunction) {
    // Labels are places of the main block; a wait in a function leaves the
    // record to the handlers.
    std::string out = Run(R"(
CreateKeyDown(1, "a")
InstallEventHandler({onkeydown = Function(m) out("handler", m.key) EndFunction})
Function Waiting()
    WaitEvent
EndFunction
Waiting()
WaitEvent
End
Label ONKEYDOWN1
    out("label")
Return
)",
                          "1000 key a\n2000 key a\n");
    EXPECT_EQ(out, "handler a\nlabel\n");
}

// The timer's handler runs first, then the waiting key record jumps. "back" shows that Return
// still finds the line after WaitEvent although other calls were made during the same wait.
TEST_F(LabelEvents, AJumpAfterATimerHandlerLandsOnTheLabel) {
    // The timer's handler makes calls of its own before the label pass.
    std::string out = Run(R"(
CreateKeyDown(1, "a")
Wait(20, #MILLISECONDS)
settle()
SetInterval(1, Function(m) out("interval", StrLen("abc")) ClearInterval(1) EndFunction, 1000)
WaitEvent
out("back")
End
Label ONKEYDOWN1
    out("label")
Return
)",
                          "10 key a\n");
    EXPECT_EQ(out, "interval 3\nlabel\nback\n");
}

}  // namespace
}  // namespace kal::test
