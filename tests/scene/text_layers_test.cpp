// Text on the real layer stack: printed and drawn text become layers that
// show their own picture through its mask, undoing them leaves the scene
// as it was, line input takes its echoes back, and text objects are shown,
// moved by a move queue and kept when the object goes.
#include <gtest/gtest.h>

#include "layers_fixture.h"
#include "pictures/bgpic.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_state.h"
#include "platform/event_script.h"

namespace kal::test {
namespace {

struct AreaCount {
    int ink = 0;    // pixels that are neither the display colour nor black
    int black = 0;  // what a text picture holds outside its glyphs
};

class TextLayers : public LayersTest {
protected:
    AreaCount Count(int x, int y, int w, int h) {
        const std::vector<uint32_t> f = Frame();
        AreaCount c;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                const uint32_t p = f[static_cast<size_t>(j) * displayWidth + i];
                c.black += p == 0;
                c.ink += p != 0 && p != displayColour;
            }
        return c;
    }
};

int32_t Layers() { return CountLayers(DisplayedBGPic()); }

TEST_F(TextLayers, DrawnTextShowsThroughItsMaskAndUndoesToTheScene) {
    struct Case {
        const char* draw;
        const char* undo;
    } cases[] = {
        {"Locate(16, 40)\nPrint(\"Hello\")", "Undo(#PRINT)"},
        {"NPrint(\"Hello\")", "Undo(#PRINT)"},
        {"TextOut(16, 40, \"Hello\")", "Undo(#TEXTOUT)"},
    };
    Ok("EnableLayers()");
    const std::vector<uint32_t> before = Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        Ok(c.draw);
        EXPECT_EQ(Layers(), 1);
        const AreaCount shown = Count(0, 0, displayWidth, displayHeight);
        EXPECT_GT(shown.ink, 20);
        EXPECT_EQ(shown.black, 0);  // the mask went with the picture
        Ok(c.undo);
        EXPECT_EQ(Layers(), 0);
        EXPECT_EQ(FirstDifference(Frame(), before, displayWidth), "");
        EXPECT_EQ(FirstDifference(Background(), before, displayWidth), "");
    }
}

TEST_F(TextLayers, UndoTakesTheTopmostOfTwoPrints) {
    Ok("EnableLayers()\nTextOut(8, 8, \"one\")");
    const std::vector<uint32_t> one = Frame();
    Ok("TextOut(8, 60, \"two\")\nTextOut(8, 90, \"three\")\nUndo(#TEXTOUT)\nUndo(#TEXTOUT)");
    EXPECT_EQ(Layers(), 1);
    EXPECT_EQ(FirstDifference(Frame(), one, displayWidth), "");
}

TEST_F(TextLayers, LineInputLeavesOnlyTheFinishedLine) {
    EventScript script;
    std::string error;
    ASSERT_TRUE(ParseEventScript("20 key a\n30 key b\n40 key BACKSPACE\n50 key c\n60 key RETURN\n", &script, &error))
        << error;
    for (const ScriptedInput& in : script.inputs) backend->Inject(in.atMs, in.event);
    Ok("EnableLayers()\nLocate(0, 20)\nresult = InKeyStr(#ALL)\nout(result)");
    EXPECT_EQ(output, "ac\n");
    // The echoes went; the whole line is one PRINT layer.
    EXPECT_EQ(Layers(), 1);
    const std::vector<uint32_t> typed = Frame();
    Ok("Undo(#PRINT)");
    EXPECT_EQ(Layers(), 0);
    EXPECT_EQ(Count(0, 0, displayWidth, displayHeight).ink, 0);
    // What was typed looks like the same line printed.
    Ok("Locate(0, 20)\nPrint(\"ac\")");
    EXPECT_EQ(FirstDifference(Frame(), typed, displayWidth), "");
}

TEST_F(TextLayers, TextObjectsAreShownMovedAndKept) {
    Ok("CreateTextObject(1, \"Hello\")\nEnableLayers()\nDisplayTextObject(1, 20, 30)");
    EXPECT_GT(Count(20, 30, 40, 8).ink, 20);
    EXPECT_EQ(Count(20, 30, 40, 8).black, 0);
    // The queue finds the text object's layer and moves it.
    Ok("AddMove(1, #TEXTOBJECT, 1, 90, 70)\nDoMove(1)");
    EXPECT_EQ(Layers(), 1);
    EXPECT_EQ(Count(20, 30, 40, 8).ink, 0);
    const AreaCount moved = Count(90, 70, 40, 8);
    EXPECT_GT(moved.ink, 20);
    // Freed, the object still shows where its layer is, also redrawn.
    const std::vector<uint32_t> shown = Frame();
    Ok("FreeTextObject(1)\nHideLayer(1)\nShowLayer(1)");
    EXPECT_EQ(FirstDifference(Frame(), shown, displayWidth), "");
    EXPECT_EQ(Run("InsertLayer(2, #TEXTOBJECT, 1, 0, 0)"), kErrTextObjectNotFound);
    Ok("Undo(#TEXTOBJECT, 1)");
    EXPECT_EQ(Count(0, 0, displayWidth, displayHeight).ink, 0);
}

}  // namespace
}  // namespace kal::test
