// Callback buttons made with MakeButton: presses, releases, hover changes,
// overlapping buttons, disabled buttons, DumpButtons and the errors.
#include "events/event_fixture.h"

namespace kal::test {
namespace {

// Buttons whose handlers report: out(action, id, fields...).
const char* const kButtonHandlers = R"(
Function Report(m)
    If m.action = "OnMouseOver"
        out(m.action, m.id, m.x, m.y, m.width, m.height)
    ElseIf m.action = "OnMouseOut"
        out(m.action, m.id)
    Else
        out(m.action, m.id, m.mousedown, m.rightmousedown)
    EndIf
EndFunction
all = {onmouseover = Report, onmouseout = Report, onmousedown = Report, onmouseup = Report,
       onrightmousedown = Report, onrightmouseup = Report}
)";

// Keeps delivering events until the injected input runs out, at which point the player ends the
// script. A script put in front of it must end in a newline, since the text is simply joined on.
std::string Loop() { return "Repeat\n    WaitEvent\nForever\n"; }

class Buttons : public EventTest {};

// A button covers its origin up to origin plus size less one: 10 + 40 - 1 = 49 across and 20 + 30
// - 1 = 49 down. The right click at 49, 49 therefore still hits, and the move to 50, 50 is the
// first point outside.
TEST_F(Buttons, HoverPressAndReleaseReachTheirHandlers) {
    std::string out = Run(std::string(kButtonHandlers) + "MakeButton(1, #SIMPLEBUTTON, 10, 20, 40, 30, all)\n" + Loop(),
                          "1000 move 15 25\n2000 click left 15 25\n3000 click right 49 49\n4000 move 50 50\n");
    // The two numbers after the id are the left and right button states, so a press reports its
    // own button as 1 and the release reports 0 again.
    EXPECT_EQ(out,
              "OnMouseOver 1 10 20 40 30\nOnMouseDown 1 1 0\nOnMouseUp 1 0 0\nOnRightMouseDown 1 0 1\n"
              "OnRightMouseUp 1 0 0\nOnMouseOut 1\n");
}

// On the 320 by 200 picture a 20 by 10 button is centred at (320 - 20) / 2 = 150 and sits at the
// bottom at 200 - 10 = 190. The handler must see these resolved numbers, not the constants.
TEST_F(Buttons, PositionConstantsAreResolvedAgainstThePicture) {
    std::string out = Run(std::string(kButtonHandlers) + "MakeButton(1, #SIMPLEBUTTON, #CENTER, #BOTTOM, 20, 10, all)\n" + Loop(),
                          "10 move 160 195\n");
    EXPECT_EQ(out, "OnMouseOver 1 150 190 20 10\n");
}

// Button 1 covers 0 to 49 and button 2 covers 25 to 74 on both axes. The press at 30, 30 lies in
// both and goes to the one made first; 60, 60 lies in button 2 alone.
TEST_F(Buttons, TheOlderOfTwoOverlappingButtonsGetsThePress) {
    std::string out = Run(std::string(kButtonHandlers) + R"(
MakeButton(1, #SIMPLEBUTTON, 0, 0, 50, 50, {onmousedown = Report})
MakeButton(2, #SIMPLEBUTTON, 25, 25, 50, 50, {onmousedown = Report})
)" + Loop(),
                          "10 click left 30 30\n20 click left 60 60\n");
    EXPECT_EQ(out, "OnMouseDown 1 1 0\nOnMouseDown 2 1 0\n");
}

TEST_F(Buttons, AHeldButtonGetsNoOutUntilReleased) {
    std::string out = Run(std::string(kButtonHandlers) + "MakeButton(1, #SIMPLEBUTTON, 0, 0, 50, 50, all)\n" + Loop(),
                          "1000 move 10 10\n2000 down left\n3000 move 100 100\n4000 move 120 120\n5000 up left\n");
    // The release away from the button goes nowhere; then the pointer is out.
    EXPECT_EQ(out, "OnMouseOver 1 0 0 50 50\nOnMouseDown 1 1 0\nOnMouseOut 1\n");
}

// The move and click at 10, 10 leave no trace while the button is disabled. Once the key enables
// it, the hover is reported without the pointer moving, but only after the key handler has
// finished, so "enabled" comes first.
TEST_F(Buttons, DisabledButtonsNeitherTakePressesNorHover) {
    std::string out = Run(std::string(kButtonHandlers) + R"(
MakeButton(1, #SIMPLEBUTTON, 0, 0, 50, 50, all)
DisableButton(1)
InstallEventHandler({onkeydown = Function(m) EnableButton(1) out("enabled") EndFunction})
)" + Loop(),
                          "1000 move 10 10\n2000 click left 10 10\n3000 key e\n4000 click left 10 10\n");
    EXPECT_EQ(out, "enabled\nOnMouseOver 1 0 0 50 50\nOnMouseDown 1 1 0\nOnMouseUp 1 0 0\n");
}

// The handler reads m.id again after DeleteButton, so the message has to stay usable when its
// button is gone; the new button gets id 1 + 1 = 2.
TEST_F(Buttons, AHandlerMayDeleteItsOwnButtonAndMakeOthers) {
    std::string out = Run(std::string(kButtonHandlers) + R"(
Function Replace(m)
    out("replacing", m.id)
    DeleteButton(m.id)
    MakeButton(m.id + 1, #SIMPLEBUTTON, 0, 0, 50, 50, all)
EndFunction
MakeButton(1, #SIMPLEBUTTON, 0, 0, 50, 50, {onmousedown = Replace})
MakeButton(1, #SIMPLEBUTTON, 0, 0, 50, 50, {onmousedown = Replace, onmouseover = Report})
)" + Loop(),
                          "1000 down left 10 10\n2000 up left 10 10\n");
    // The second MakeButton replaced the first (the pointer starts on it);
    // the new button 2 is under the pointer at once, and the release goes
    // to no button (the pressed one is gone).
    EXPECT_EQ(out, "OnMouseOver 1 0 0 50 50\nreplacing 1\nOnMouseOver 2 0 0 50 50\n");
}

// The list is numbered by order of creation, not by id: buttons 5 and 2 appear as (1) and (2). X2
// and Y2 are the last covered pixels, so a 1 by 1 button at 0, 0 ends at 0, 0.
TEST_F(Buttons, DumpButtonsListsThePicturesButtons) {
    std::string script = std::string(kButtonHandlers) + R"(
DumpButtons()
MakeButton(5, #SIMPLEBUTTON, 10, 20, 40, 30, all)
MakeButton(2, #SIMPLEBUTTON, 0, 0, 1, 1, {onmousedown = Report})
DumpButtons()
)";
    // DumpButtons prints to standard output, not through out(), so the text is captured here and
    // the result of Run is not used.
    testing::internal::CaptureStdout();
    Run(script);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "BUTTON SYSTEM INFO - BGPIC: 1\nsizeof(klBGPicButton): 80\nButtons: 0\n"
              "BUTTON SYSTEM INFO - BGPIC: 1\nsizeof(klBGPicButton): 80\nButtons: 2\n"
              "(1) Type: 0 - X1: 10 - Y1: 20 - X2: 49 - Y2: 49\n"
              "(2) Type: 0 - X1: 0 - Y1: 0 - X2: 0 - Y2: 0\n");
}

// The handler table is argument 7 for a simple button, and the layer is argument 3 for a layer
// button; the numbers in the messages depend on that. A table without any handler is refused just
// like a size of zero.
TEST_F(Buttons, BadButtonsGiveTheirErrors) {
    struct Case {
        const char* call;
        const char* error;
    } cases[] = {
        {"MakeButton(1, #SIMPLEBUTTON, 0, 0, 0, 10, all)", "Wrong usage/parameters for this command!\nRead the documentation!"},
        {"MakeButton(1, #SIMPLEBUTTON, 0, 0, 10, 10, {})", "Wrong usage/parameters for this command!\nRead the documentation!"},
        {"MakeButton(1, #SIMPLEBUTTON, 0, 0, 10, 10, {onmousedown = 3})", "Function expected in argument 7!"},
        {"MakeButton(1, 2, 0, 0, 10, 10, all)", "Wrong usage/parameters for this command!\nRead the documentation!"},
        {"MakeButton(1, #LAYERBUTTON, 1, False, False, all)", "Specified layer is out of range!"},
        {"MakeButton(1, #LAYERBUTTON, \"nolayer\", False, False, all)", "Specified layer is out of range!"},
        {"MakeButton(1, #LAYERBUTTON, all, False, False, all)", "String or number expected in argument 3!"},
        {"DeleteButton(9)", "Could not find button 9!"},
        {"EnableButton(9)", "Could not find button 9!"},
        {"DisableButton(9)", "Could not find button 9!"},
    };
    for (const Case& c : cases) {
        // The shared handlers come first because the calls use the table `all`. ExitOnError stays
        // untouched, so the error ends the script and "after" must not appear.
        std::string out = Run(std::string(kButtonHandlers) + c.call + "\nout(\"after\")\n");
        EXPECT_EQ(ErrorText(), c.error) << c.call;
        EXPECT_EQ(out, "") << c.call;
    }
}

// While a brush is selected, both MakeButton and DumpButtons fail with 1190. The 0 after EndSelect
// shows that the same call works again and that the earlier error does not linger.
TEST_F(Buttons, ButtonsNeedAPictureAsTarget) {
    std::string out = Run(std::string(kButtonHandlers) + R"(
ExitOnError(False)
CreateBrush(1, 10, 10)
SelectBrush(1)
MakeButton(1, #SIMPLEBUTTON, 0, 0, 10, 10, all)
out(GetLastError())
DumpButtons()
out(GetLastError())
EndSelect()
MakeButton(1, #SIMPLEBUTTON, 0, 0, 10, 10, all)
out(GetLastError())
)");
    EXPECT_EQ(out, "1190\n1190\n0\n");
}

// The replacement fails on its width of 0. Had its table `all` been taken over, the click would
// also report a hover and a release; the single OnMouseDown shows that the old handlers are still
// in place.
TEST_F(Buttons, AFailedMakeButtonKeepsTheButtonItWouldReplace) {
    std::string out = Run(std::string(kButtonHandlers) + R"(
MakeButton(1, #SIMPLEBUTTON, 0, 0, 50, 50, {onmousedown = Report})
ExitOnError(False)
MakeButton(1, #SIMPLEBUTTON, 0, 0, 0, 50, all)
)" + Loop(),
                          "10 click left 10 10\n");
    EXPECT_EQ(out, "OnMouseDown 1 1 0\n");
}

TEST_F(Buttons, AFreedPictureTakesItsButtonsAlong) {
    // The leak checker of the sanitizer build sees buttons left behind.
    std::string out = Run(std::string(kButtonHandlers) + R"(
CreateBGPic(2, 320, 200)
DisplayBGPic(2)
MakeButton(1, #SIMPLEBUTTON, 0, 0, 50, 50, all)
DisplayBGPic(1)
FreeBGPic(2)
out("freed")
)");
    EXPECT_EQ(out, "freed\n");
}

}  // namespace
}  // namespace kal::test
