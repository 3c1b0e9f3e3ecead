// The display library's commands: their rules on the script thread, and
// real scripts (assembled bytecode on the machine) calling them.
#include <string>

#include "asm/assembler.h"
#include "commands/registration.h"
#include "support/headless_fixture.h"
#include "imaging/position.h"
#include "display/display.h"
#include "display/display_library.h"
#include "runtime/error_state.h"

namespace kal::test {
namespace {

// Opens a 200x100 framed display before each test, so the expected sizes and positions below start
// from those numbers. Commands are reached in two ways: AsScript calls the C++ function directly
// in a script context, while RunProgram goes through assembled bytecode and the registered command
// names.
class DisplayCommands : public HeadlessPlatform {
protected:
    void SetUp() override {
        HeadlessPlatform::SetUp();
        ResetErrorState();
        // The size has to be in the state before OpenDisplay reads it.
        state->displayWidth = 200;
        state->displayHeight = 100;
        ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    }
    ErrorCode AsScript(const std::function<ErrorCode(ScriptState*)>& fn) { return RunScriptWith(L, fn); }

    // Loads the assembled main function, with the display library open,
    // and runs it as the player does.
    ErrorCode RunProgram(const std::string& body) {
        OpenLibrary(L, kDisplayCommands);
        std::string text = ".function\n.source \"test.kal\"\n.registers 8\n" + body + "\n.end\n";
        assembly::AssemblyResult r = assembly::Assemble(text);
        // EXPECT is used because the ASSERT macros need a function returning void. A failed
        // assembly is recorded and the load is still attempted.
        EXPECT_TRUE(r.ok) << r.line << ": " << r.message;
        // Passed to the loader as its void pointer, since a lambda that captures nothing is needed
        // for a plain function pointer. It only points at the bytes in r, so both must live until
        // LoadChunk returns.
        struct Reader {
            const std::vector<uint8_t>* bytes;
            bool given = false;
        } reader{&r.bytes};
        ErrorCode loaded = LoadChunk(
            L,
            [](ScriptState*, void* d, size_t* size) -> const char* {
                auto* rd = static_cast<Reader*>(d);
                *size = rd->given ? 0 : rd->bytes->size();
                // The chunk is handed over in one piece. The first call returns the data with its
                // size; the second returns null with size 0, which marks the end. The size and
                // this flag must be taken before given is set.
                bool first = !rd->given;
                rd->given = true;
                return first ? reinterpret_cast<const char*>(rd->bytes->data()) : nullptr;
            },
            &reader, "?");
        // A load error goes back to the test as it is, without running anything.
        if (loaded) return loaded;
        // Must be set before RunScript, which does not return until the script has ended.
        SetLineHook(L, PlayerLineHook);
        return RunScript(L);
    }
};

TEST_F(DisplayCommands, ChangeDisplaySizeKeepsTheAspectRatioAndRecentres) {
    // Going from 200 to 300 wide is a factor of 1.5, so the kept ratio turns the height of 100
    // into 150.
    ASSERT_EQ(AsScript([](ScriptState* s) { return ChangeDisplaySize(s, 300, kKeepAspectRatio, 0); }), kOk);
    HeadlessBackend::Snapshot shot = backend->Take();
    EXPECT_EQ(shot.width, 300);
    EXPECT_EQ(shot.height, 150);
    const Borders f = HeadlessBackend::kFrame;
    // Centring works on the outer window, and the left border is then added to reach the client
    // area.
    EXPECT_EQ(shot.clientX, (1024 - 300 - f.left - f.right) / 2 + f.left);
    EXPECT_EQ(shot.clientY, (768 - 150 - f.top - f.bottom) / 2 + f.top);
    EXPECT_EQ(DisplayAttribute(10), 300);
}

TEST_F(DisplayCommands, ChangeDisplaySizeErrors) {
    struct Case {
        int w, h;
        ErrorCode code;
    } cases[] = {
        {kKeepAspectRatio, kKeepAspectRatio, kErrWrongUsage},
        {0, 100, kErrSizeNotPositive},
        {100, 20000, kErrDisplaySize},  // more than a window system shows
        {20000, 100, kErrDisplaySize},  // the size asked for is named
    };
    // The rows run on one display and the refused text is overwritten as they go, so the row whose
    // text is checked afterwards has to come last.
    for (const Case& c : cases)
        EXPECT_EQ(AsScript([&](ScriptState* s) { return ChangeDisplaySize(s, c.w, c.h, 0); }), c.code) << c.w;
    EXPECT_STREQ(Errors.argText, "20000x100");
    EXPECT_EQ(backend->Take().width, 200);  // nothing changed
}

TEST_F(DisplayCommands, HugeSizesAndPositionsAreRefusedOrSaturatedWithoutOverflow) {
    // The kept side of a 200x100 display: twice the height, far beyond any
    // int, is refused by its size, not by a conversion gone wrong.
    SetErrorArgText("");
    // The kept width is 2147483647 * 200 / 100 = 4294967294. The error text must show that full
    // number, so the product may not be squeezed into an int before the size check.
    EXPECT_EQ(AsScript([](ScriptState* s) { return ChangeDisplaySize(s, kKeepAspectRatio, 2147483647, 0); }),
              kErrDisplaySize);
    EXPECT_STREQ(Errors.argText, "4294967294x2147483647");
    EXPECT_EQ(AsScript([](ScriptState* s) { return ChangeDisplaySize(s, 2147483647, 10, 0); }), kErrDisplaySize);
    EXPECT_STREQ(Errors.argText, "2147483647x10");
    // A position beyond every screen puts the window off the screen.
    ASSERT_EQ(AsScript([](ScriptState*) { return MoveDisplay(2147483647, -2147483647 - 1); }), kOk);
    HeadlessBackend::Snapshot shot = backend->Take();
    const Borders f = HeadlessBackend::kFrame;
    // The outer corner is limited to 32767 either way and the border is added afterwards, which is
    // why the client position lies past the limit by the frame's left side.
    EXPECT_EQ(shot.clientX, 32767 + f.left);
    EXPECT_EQ(shot.clientY, -32767 + f.top);
    EXPECT_EQ(shot.request.width, 200);
}

TEST_F(DisplayCommands, ChangeDisplaySizeMakesAFramedWindowAnySizeFromOnePixel) {
    // The widths are all far below what a title bar would take, and the height is 1. The window
    // and the attribute must both report the exact size, with no minimum applied.
    for (int w : {1, 60, 119}) {
        ASSERT_EQ(AsScript([&](ScriptState* s) { return ChangeDisplaySize(s, w, 1, 0); }), kOk) << w;
        EXPECT_EQ(backend->Take().width, w);
        EXPECT_EQ(DisplayAttribute(10), w);
    }
}

TEST_F(DisplayCommands, MinimisedDisplayRefusesSizeAndMove) {
    ASSERT_EQ(AsScript([](ScriptState*) { return HideDisplay(); }), kOk);
    EXPECT_EQ(DisplayAttribute(32), 1);
    EXPECT_TRUE(backend->Take().minimised);
    // While minimised, both commands return an error instead of storing the request for later;
    // only ShowDisplay makes the display changeable again.
    EXPECT_EQ(AsScript([](ScriptState* s) { return ChangeDisplaySize(s, 300, 300, 0); }), kErrDisplayMinimized);
    EXPECT_EQ(AsScript([](ScriptState*) { return MoveDisplay(0, 0); }), kErrDisplayMinimized);
    ASSERT_EQ(AsScript([](ScriptState*) { return ShowDisplay(); }), kOk);
    EXPECT_EQ(DisplayAttribute(32), 0);
    EXPECT_FALSE(backend->Take().minimised);
}

TEST_F(DisplayCommands, MoveDisplayResolvesPositionsAgainstTheScreen) {
    // The special values take an offset by plain addition: bottom minus 20 means 20 pixels above
    // the bottom edge.
    ASSERT_EQ(AsScript([](ScriptState*) { return MoveDisplay(kPosRight, kPosBottom - 20); }), kOk);
    const Borders f = HeadlessBackend::kFrame;
    // Right and bottom align the outer window, not the client area. With a frame of 8 by 28 the
    // outer size is 208x128, giving x = 816 and y = 768 - 128 - 20 = 620.
    int outerW = 200 + f.left + f.right, outerH = 100 + f.top + f.bottom;
    EXPECT_EQ(DisplayAttribute(8), 1024 - outerW);
    EXPECT_EQ(DisplayAttribute(9), 768 - outerH - 20);
    HeadlessBackend::Snapshot shot = backend->Take();
    EXPECT_EQ(shot.clientX, 1024 - outerW + f.left);
    EXPECT_EQ(shot.request.width, 200);  // the size stays
}

TEST_F(DisplayCommands, SetTitleKeepsAtMost255Characters) {
    std::string ok(255, 't');
    ASSERT_EQ(AsScript([&](ScriptState*) { return SetDisplayTitle(ok.c_str(), ok.size()); }), kOk);
    EXPECT_EQ(backend->Take().request.title, ok);
    EXPECT_EQ(std::string(state->title), ok);
    // One character over the limit is refused as a whole, not cut to 255, and the earlier title
    // stays on the window.
    std::string tooLong(256, 'x');
    EXPECT_EQ(AsScript([&](ScriptState*) { return SetDisplayTitle(tooLong.c_str(), tooLong.size()); }), kErrWrongUsage);
    EXPECT_EQ(backend->Take().request.title, ok);
}

TEST_F(DisplayCommands, ScriptCallsTheCommandsByTheirLowerCaseNames) {
    // The first number of CALL counts the function register plus its arguments: 3 for two
    // arguments, 2 for one. The percentages refer to the current 200x100 display, so 200% and 50%
    // give 400x50.
    ASSERT_EQ(RunProgram(".line 1\n"
                         "  GET_GLOBAL r0 \"changedisplaysize\"\n"
                         "  LOAD_CONST r1 \"200%\"\n"
                         "  LOAD_CONST r2 \"50%\"\n"
                         "  CALL r0 3 1\n"
                         ".line 2\n"
                         "  GET_GLOBAL r0 \"settitle\"\n"
                         "  LOAD_CONST r1 \"Hello\"\n"
                         "  CALL r0 2 1\n"
                         ".line 3\n"
                         "  GET_GLOBAL r0 \"movedisplay\"\n"
                         "  LOAD_INT r1 10\n"
                         "  LOAD_INT r2 20\n"
                         "  CALL r0 3 1\n"
                         "  RETURN r0 1"),
              kOk);
    HeadlessBackend::Snapshot shot = backend->Take();
    EXPECT_EQ(shot.width, 400);
    EXPECT_EQ(shot.height, 50);
    EXPECT_EQ(shot.request.title, "Hello");
    // Attributes 8 and 9 hold the outer window's corner, so they equal the script's numbers
    // without the frame added.
    EXPECT_EQ(DisplayAttribute(8), 10);
    EXPECT_EQ(DisplayAttribute(9), 20);
}

TEST_F(DisplayCommands, ArgumentErrorsStopTheScript) {
    // The second row passes one argument where two are needed, and the third passes one to a
    // command that takes none. The programs are assembled correctly, so the errors come from the
    // commands' own argument checks.
    struct Case {
        const char* body;
        ErrorCode code;
    } cases[] = {
        {"GET_GLOBAL r0 \"changedisplaysize\"\nLOAD_CONST r1 \"abc\"\nLOAD_INT r2 10\nCALL r0 3 1", kErrPercentFormat},
        {"GET_GLOBAL r0 \"changedisplaysize\"\nLOAD_INT r1 10\nCALL r0 2 1", kErrNotEnoughArguments},
        {"GET_GLOBAL r0 \"hidedisplay\"\nLOAD_INT r1 1\nCALL r0 2 1", kErrTooManyArguments},
    };
    for (const Case& c : cases) {
        // The error state is global; without this a row could see what the row before it left
        // behind.
        ResetErrorState();
        EXPECT_EQ(RunProgram(std::string(".line 1\n") + c.body + "\nRETURN r0 1"), c.code) << c.body;
    }
}

TEST_F(DisplayCommands, CloseEndsAScriptThatLoopsForever) {
    // Queued before the program starts, because RunProgram blocks until the script has ended and
    // this script does not end by itself.
    Inject(50, InputKind::CloseRequest);
    EXPECT_EQ(RunProgram(".line 1\n"
                         "top:\n"
                         "  LOAD_INT r0 1\n"
                         ".line 2\n"
                         "  JUMP top\n"
                         "  RETURN r0 1"),
              kOk);
    // The run returns kOk although RETURN is out of reach, so this flag is what tells a closed
    // script from one that finished normally.
    EXPECT_TRUE(AbortIsRequested(L));
}

}  // namespace
}  // namespace kal::test
