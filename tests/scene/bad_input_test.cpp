// Bad input to the layers library: numbers, names, states, limits and
// coordinates that do not fit give their code, and leave the stack and
// the window as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layers_fixture.h"
#include "runtime/error_report.h"
#include "scene/layer_commands.h"

namespace kal::test {
namespace {

// Three layers: brush 1 twice (the second named "top") and brush 2.
const char* const kScene =
    "CreateBrush(1, 20, 20, $FF0000)\nCreateBrush(2, 10, 10, $00FF00)\n"
    "EnableLayers()\nDisplayBrush(1, 10, 10)\nDisplayBrush(2, 30, 30)\nDisplayBrush(1, 50, 50)\n"
    "SetLayerName(3, \"top\")";

// The cases below depend on the scene of three layers that each test starts with: 4 is the first
// layer number out of range, and brush 9 does not exist.
class BadInput : public LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        // This leaves layers on and the display as the target, which the layer commands need
        // before their arguments are looked at.
        Ok(kScene);
    }
    // What DumpLayers prints (read between scripts).
    static std::string Dump() {
        std::string text;
        // EXPECT_EQ, because a fatal ASSERT_EQ can only stand in a function that returns void.
        EXPECT_EQ(DumpLayers(&text), kOk);
        return text;
    }
};

// The rows run one after another on the same stack, with no new scene between them. The row with
// "TOP" expects a clash with layer 3's "top", so names are compared without regard to case.
TEST_F(BadInput, EachCommandGivesItsCodeAndTheStackStays) {
    struct Case {
        const char* script;
        ErrorCode code;
    } cases[] = {
        // Layers that do not exist, by number and by name.
        {"ShowLayer(4)", kErrLayerRange},
        {"HideLayer(0)", kErrLayerRange},
        {"RemoveLayer(-1)", kErrLayerRange},
        {"SwapLayers(1, 99)", kErrLayerRange},
        {"SetLayerTransparency(\"nobody\", 10)", kErrLayerRange},
        {"SetLayerTint(2147483647, $FF, 10)", kErrLayerRange},
        {"NextFrame(-2147483648)", kErrLayerRange},
        {"SetLayerName(7, \"x\")", kErrLayerRange},
        {"InsertLayer(0, #BRUSH, 1, 0, 0)", kErrLayerRange},
        {"Collision(#LAYER, 1, \"nobody\")", kErrLayerRange},
        {"ConvertToBrush(#LAYER, 9, 5)", kErrLayerRange},
        // Arguments that are neither number nor string.
        {"ShowLayer({})", kErrStringOrNumberExpected},
        {"AddMove(1, #LAYER, Nil)", kErrStringOrNumberExpected},
        // Values out of range.
        {"SwapLayers(2, 2)", kErrWrongUsage},
        {"SetLayerTransparency(1, 256)", kErrWrongUsage},
        {"SetLayerTransparency(1, -2)", kErrWrongUsage},
        {"SetLayerTransparency(1, \"101%\")", kErrPercentFormat},
        {"SetLayerTransparency(1, \"-1%\")", kErrPercentFormat},
        {"SetLayerTint(1, $FF, -1)", kErrWrongUsage},
        {"SetLayerTint(1, $FF, \"x\")", kErrPercentFormat},
        {"SetLayerName(1, \"TOP\")", kErrLayerNameAssigned},
        {"NextFrame(1)", kErrNotAnimLayer},
        // Objects that do not exist.
        {"InsertLayer(1, #BRUSH, 9, 0, 0)", kErrBrushNotFound},
        {"InsertLayer(1, #ANIM, 1, 0, 0)", kErrAnimNotFound},
        {"InsertLayer(1, #TEXTOBJECT, 1, 0, 0)", kErrTextObjectNotFound},
        {"InsertLayer(1, #BGPIC, 1, 0, 0)", kErrWrongUsage},
        {"Collision(#BRUSH, 1, 0, 0, 9, 0, 0)", kErrBrushNotFound},
        {"Collision(#SPRITE, 1, 2)", kErrSpriteNotFound},
        {"Collision(#ANIM, 1, 2)", kErrWrongUsage},
        // Queues that do not exist.
        {"ClearMove(7)", kErrMoveQueueNotFound},
        {"DoMove(7)", kErrMoveQueueNotFound},
        {"AddMove(1, #LAYER, 9, 0, 0)\nDoMove(1)", kErrLayerRange},
        // Commands with too few or too many arguments.
        {"EnableLayers(1)", kErrTooManyArguments},
        {"Collision(#BOX, 1)", kErrNotEnoughArguments},
    };
    // Taken once, before the loop. A row that changes the stack or the window therefore fails
    // itself, and the rows after it may fail as well; look at the first failure.
    const std::string before = Dump();
    const std::vector<uint32_t> frame = Frame();
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.script), c.code) << c.script;
        EXPECT_EQ(Dump(), before) << c.script;
        // The text dump does not show pixels, so the window is compared too. FirstDifference gives
        // an empty string for equal frames.
        EXPECT_EQ(FirstDifference(Frame(), frame, displayWidth), "") << c.script;
        // Queue 1 must not carry an entry from one row into the next. The result is ignored,
        // because for most rows the queue does not exist and clearing it is an error.
        Run("ClearMove(1)");
    }
}

TEST_F(BadInput, MessagesNameWhatWasMissing) {
    struct Case {
        const char* script;
        const char* text;
    } cases[] = {
        {"ClearMove(7)", "Could not find move queue 7!"},
        {"InsertLayer(1, #BRUSH, 12, 0, 0)", "Could not find brush 12!"},
        {"ShowLayer(Nil)", "String or number expected in argument 1!"},
        {"SetLayerTransparency(1, \"200%\")", "Invalid percent format in argument 2!"},
    };
    // The text is formatted right after its script, before another one runs, since it holds
    // details such as the queue number 7 or the argument's position besides the code.
    for (const Case& c : cases) {
        const ErrorCode e = Run(c.script);
        char text[256];
        FormatErrorText(e, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.script;
    }
}

// Runs 15 commands in each of 4 states. The state has to be checked before the arguments:
// ClearMove(1) names a queue that was never made and NextFrame(1) a brush layer, yet both must
// give the state's code.
TEST_F(BadInput, LayerCommandsNeedLayersAndTheDisplayAsTarget) {
    const char* const commands[] = {
        "ShowLayer(1)", "HideLayer(1)", "RemoveLayer(1)", "SwapLayers(1, 2)", "SetLayerTransparency(1, 0)",
        "SetLayerTint(1, 0, 0)", "Undo(#BRUSH, 1)", "FreeLayers()", "NextFrame(1)", "SetLayerName(1, \"a\")",
        "InsertLayer(1, #BRUSH, 1, 0, 0)", "AddMove(1, #BRUSH, 1)", "ClearMove(1)", "DoMove(1)",
        "Collision(#LAYER, 1, 2)",
    };
    // leave has to undo enter completely, because the next state starts from what it leaves.
    struct State {
        const char* enter;
        const char* leave;
        ErrorCode code;
    } states[] = {
        {"DisableLayers()", "EnableLayers()", kErrLayersRequired},
        {"SelectBrush(2)", "EndSelect()", kErrSelectBrushActive},
        {"SelectMask(2)", "EndSelect()", kErrSelectMaskActive},
        {"SelectAlphaChannel(2)", "EndSelect()", kErrSelectAlphaChannelActive},
    };
    const std::string before = Dump();
    for (const State& s : states) {
        Ok(s.enter);
        // Were one RemoveLayer(1) or FreeLayers() to get through, the dump after the loop would
        // differ.
        for (const char* c : commands) EXPECT_EQ(Run(c), s.code) << s.enter << " " << c;
        Ok(s.leave);
    }
    // This also shows that layers outlast DisableLayers and EnableLayers, since the first state
    // goes through both.
    EXPECT_EQ(Dump(), before);
    // DumpLayers and the tests of boxes and brushes need no layers.
    Ok("DisableLayers()\nDumpLayers()\nout(Collision(#BOX, 0, 0, 5, 5, 4, 4, 5, 5))\n"
       "out(Collision(#BRUSH, 1, 0, 0, 2, 30, 30))");
    // The boxes share pixel (4, 4), which gives 1; brush 1 covers 0 to 19 and brush 2 starts at
    // 30, which gives 0. The output is searched, not compared whole, as the dump may stand before
    // these lines.
    EXPECT_NE(output.find("1\n0\n"), std::string::npos) << output;
}

// The last row expects its code although layers were just turned off; the scene's three layers
// still exist at that point. It leaves layers off, so new rows belong before it.
TEST_F(BadInput, SwitchingLayersHasItsOwnRules) {
    struct Case {
        const char* script;
        ErrorCode code;
    } cases[] = {
        {"SelectBrush(2)\nEnableLayers()", kErrLayersOffscreen},
        {"SelectBrush(2)\nDisableLayers()", kErrLayersOffscreen},
        {"SelectBGPic(1)\nDisableLayers()", kErrLayersOffscreen},
        {"DisableLayers()\nBeginDoubleBuffer()", kErrLayersMustBeOff},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.script), c.code) << c.script;
        // Run and not Ok, since the last row selects nothing that could be ended.
        Run("EndSelect()");
    }
}

TEST_F(BadInput, TheQueueLimitIsFiveHundredTwelveEntries) {
    // Entry i moves layer 1 to x = i, so the final position tells which entry was applied last.
    Ok("For i = 1 To 512\nAddMove(3, #LAYER, 1, i, 0)\nNext");
    EXPECT_EQ(Run("AddMove(3, #LAYER, 1, 0, 0)"), kErrInternalLimit);
    // The full queue still applies: its last entry wins.
    Ok("DoMove(3)");
    // X is 512 when the entries are applied in order. The refused 513th had x = 0 and would show
    // here if it had been stored.
    EXPECT_NE(Dump().find("(1) BRUSH - X: 512 - Y: 0 -"), std::string::npos) << Dump();
}

TEST_F(BadInput, ExtremeCoordinatesAreClippedWithoutHarm) {
    // Positions at the ends of the 32-bit range, where adding a width of 20 to 2147483647 no
    // longer fits in 32 bits.
    const char* const scripts[] = {
        "ShowLayer(1, -2147483648, 2147483647)",
        "ShowLayer(2, 2147483647, -2147483648)",
        "InsertLayer(1, #BRUSH, 1, -2147483648, -2147483648)",
        "DisplayBrush(1, 2147483647, 2147483647)",
        "DisplayBrushPart(1, 0, 0, -2147483648, 5, 2147483647, 2147483647)",
        "AddMove(1, #LAYER, 1, 2147483647, -2147483648)\nAddMove(1, #BRUSH, 2, -99999999, 99999999)\nDoMove(1)",
        "Collision(#BOX, 2147483647, 2147483647, 2147483647, 2147483647, -2147483648, -2147483648, 2147483647, 2147483647)",
        "Collision(#BRUSH, 1, 2147483647, 2147483647, 1, -2147483648, -2147483648)",
        "SwapLayers(1, 3)\nUndo(#BRUSH, 1, 2147483647)",
    };
    // Just the result code is checked, not the picture. The scripts share one stack, and some add
    // layers, so later ones see more than the scene's three.
    for (const char* s : scripts) EXPECT_EQ(Run(s), kOk) << s;
}

}  // namespace
}  // namespace kal::test
