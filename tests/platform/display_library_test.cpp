// The display library's commands, run on the script thread.
#include <string>

#include "headless_fixture.h"
#include "imaging/position.h"
#include "platform/display.h"
#include "platform/display_library.h"
#include "runtime/error_state.h"

namespace kal::test {
namespace {

// The size is set before OpenDisplay, so the window starts with a 200x100 client area. The
// commands run through AsScript, on the script thread, and the tests read the outcome from the
// backend's snapshot or from the display attributes.
class DisplayCommands : public HeadlessPlatform {
protected:
    void SetUp() override {
        HeadlessPlatform::SetUp();
        state->displayWidth = 200;
        state->displayHeight = 100;
        ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    }
    // Runs fn as the script and returns its code.
    ErrorCode AsScript(const std::function<ErrorCode(ScriptState*)>& fn) { return RunScriptWith(L, fn); }

    // Leaves isText at its default, so the command takes the value as a number, which includes
    // special ones such as kKeepAspectRatio.
    static SizeArgument Number(double v) {
        SizeArgument a;
        a.number = v;
        return a;
    }
    static SizeArgument Text(const char* t) {
        SizeArgument a;
        a.isText = true;
        a.text = t;
        return a;
    }
};

// Percentages refer to the current size: 200% of 200x100 gives 400x200.
TEST_F(DisplayCommands, ChangeDisplaySizeTakesPercentagesAndRecentres) {
    ASSERT_EQ(AsScript([](ScriptState* s) { return ChangeDisplaySize(s, Text("200%"), Text("200%"), 0); }), kOk);
    HeadlessBackend::Snapshot shot = backend->Take();
    EXPECT_EQ(shot.width, 400);
    EXPECT_EQ(shot.height, 200);
    const Borders f = HeadlessBackend::kFrame;
    // The whole window including its frame is centred on the 1024x768 screen, and the client area
    // begins one border further in. Centring the client area alone would be off whenever opposite
    // borders differ.
    EXPECT_EQ(shot.clientX, (1024 - 400 - f.left - f.right) / 2 + f.left);
    EXPECT_EQ(shot.clientY, (768 - 200 - f.top - f.bottom) / 2 + f.top);
    EXPECT_EQ(DisplayAttribute(10), 400);

    // Keeping the aspect ratio: 300 wide gives 150 high.
    ASSERT_EQ(AsScript([](ScriptState* s) { return ChangeDisplaySize(s, Number(300), Number(kKeepAspectRatio), 0); }),
              kOk);
    EXPECT_EQ(backend->Take().height, 150);
}

// The refused sizes are a text that isn't a percentage, a negative percentage, two sides that each
// depend on the other, an empty width and a width too small for a framed window. The display must
// keep its old size through all of them.
TEST_F(DisplayCommands, ChangeDisplaySizeErrors) {
    struct Case {
        SizeArgument w, h;
        ErrorCode code;
    } cases[] = {
        {Text("abc"), Number(10), 1183},
        {Number(10), Text("-5%"), 1183},
        {Number(kKeepAspectRatio), Number(kKeepAspectRatio), 1055},
        {Number(0), Number(100), 1217},
        {Number(60), Number(100), 1085},  // a framed window that narrow
    };
    for (const Case& c : cases)
        EXPECT_EQ(AsScript([&](ScriptState* s) { return ChangeDisplaySize(s, c.w, c.h, 0); }), c.code);
    // The error details are globals that outlive a call. The argument number still comes from the
    // second case, because the later failures didn't overwrite it, while the text comes from the
    // last case. Reordering the table would therefore change both expectations.
    EXPECT_EQ(ErrorArgNumber, 2);  // the -5% case named its argument
    EXPECT_STREQ(ErrorArgText, "60x100");
    EXPECT_EQ(backend->Take().width, 200);  // nothing changed
}

// Attribute 32 reports the minimised state. Resizing and moving are refused with 1299 while it is
// set, and showing the display clears it again.
TEST_F(DisplayCommands, MinimisedDisplayRefusesSizeAndMove) {
    ASSERT_EQ(AsScript([](ScriptState*) { return HideDisplay(); }), kOk);
    EXPECT_EQ(DisplayAttribute(32), 1);
    EXPECT_TRUE(backend->Take().minimised);
    EXPECT_EQ(AsScript([](ScriptState* s) { return ChangeDisplaySize(s, Number(300), Number(300), 0); }), 1299);
    EXPECT_EQ(AsScript([](ScriptState*) { return MoveDisplay(0, 0); }), 1299);
    ASSERT_EQ(AsScript([](ScriptState*) { return ShowDisplay(); }), kOk);
    EXPECT_EQ(DisplayAttribute(32), 0);
    EXPECT_FALSE(backend->Take().minimised);
}

TEST_F(DisplayCommands, MoveDisplayResolvesPositionsAgainstTheScreen) {
    // The special position values allow an offset: kPosBottom - 20 places the window 20 pixels
    // above the bottom edge of the screen.
    ASSERT_EQ(AsScript([](ScriptState*) { return MoveDisplay(kPosRight, kPosBottom - 20); }), kOk);
    const Borders f = HeadlessBackend::kFrame;
    int outerW = 200 + f.left + f.right, outerH = 100 + f.top + f.bottom;
    // Attributes 8 and 9 give the outer corner of the window, so the right edge of the frame
    // touches the screen edge. The client area in the snapshot starts f.left further right.
    EXPECT_EQ(DisplayAttribute(8), 1024 - outerW);
    EXPECT_EQ(DisplayAttribute(9), 768 - outerH - 20);
    HeadlessBackend::Snapshot shot = backend->Take();
    EXPECT_EQ(shot.clientX, 1024 - outerW + f.left);
    EXPECT_EQ(shot.spec.width, 200);  // the size stays
}

// Tests both sides of the limit. The title of 256 characters is refused as a whole and not
// shortened, so the one set before stays in place.
TEST_F(DisplayCommands, SetTitleKeepsAtMost255Characters) {
    std::string ok(255, 't');
    ASSERT_EQ(AsScript([&](ScriptState*) { return SetDisplayTitle(ok.c_str(), ok.size()); }), kOk);
    EXPECT_EQ(backend->Take().spec.title, ok);
    EXPECT_EQ(std::string(state->title), ok);
    std::string tooLong(256, 'x');
    EXPECT_EQ(AsScript([&](ScriptState*) { return SetDisplayTitle(tooLong.c_str(), tooLong.size()); }), 1055);
    EXPECT_EQ(backend->Take().spec.title, ok);
}

}  // namespace
}  // namespace kal::test
