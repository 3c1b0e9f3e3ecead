// Move queues: many changes applied in one refresh, each changed area
// composed once, and queues that stay safe when their layers go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layers_fixture.h"
#include "scene/compose.h"
#include "scene/layer_commands.h"

namespace kal::test {
namespace {

class MoveQueues : public LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        Ok("CreateBrush(1, 10, 10, $FF0000)\nCreateBrush(2, 10, 10, $00FF00)\nCreateBrush(3, 10, 10, $0000FF)\n"
           "EnableLayers()\nDisplayBrush(1, 0, 0)\nDisplayBrush(2, 20, 0)\nDisplayBrush(1, 40, 0)");
    }
    static std::string Dump() {
        std::string text;
        EXPECT_EQ(DumpLayers(&text), kOk);
        return text;
    }
    // The stack's lines after the header.
    static std::string Stack() {
        const std::string d = Dump();
        return d.substr(d.find("(1)") == std::string::npos ? d.size() : d.find("(1)"));
    }
};

TEST_F(MoveQueues, EntriesActInTheirPassesAndTheWindowShowsTheEnd) {
    struct Case {
        const char* entries;
        const char* stack;
    } cases[] = {
        // Layers by number: moved (and shown), hidden, removed; objects inserted at a number.
        {"AddMove(1, #LAYER, 3, 100, 100)\nAddMove(1, #HIDELAYER, 2)\nAddMove(1, #INSERTBRUSH, 3, 5, 6, 1)",
         "(1) BRUSH - X: 5 - Y: 6 - Width: 10 - Height: 10\n(2) BRUSH - X: 0 - Y: 0 - Width: 10 - Height: 10\n"
         "(3) BRUSH - X: 20 - Y: 0 - Width: 10 - Height: 10\n(4) BRUSH - X: 100 - Y: 100 - Width: 10 - Height: 10\n"},
        {"AddMove(1, #REMOVELAYER, 1)\nAddMove(1, #UNDO, #BRUSH, 1)",
         "(1) BRUSH - X: 20 - Y: 0 - Width: 10 - Height: 10\n"},
        // Objects: the lowest layer showing it moves; an object not shown gets a new layer.
        {"AddMove(1, #BRUSH, 1, 70, 70)\nAddMove(1, #BRUSH, 3, #RIGHT, #BOTTOM)\nAddMove(1, #HIDEBRUSH, 2)",
         "(1) BRUSH - X: 70 - Y: 70 - Width: 10 - Height: 10\n(2) BRUSH - X: 20 - Y: 0 - Width: 10 - Height: 10\n"
         "(3) BRUSH - X: 40 - Y: 0 - Width: 10 - Height: 10\n(4) BRUSH - X: 150 - Y: 110 - Width: 10 - Height: 10\n"},
        // An occurrence of 2 undoes the lower of two layers of brush 1.
        {"AddMove(1, #UNDO, #BRUSH, 1, 2)",
         "(1) BRUSH - X: 20 - Y: 0 - Width: 10 - Height: 10\n(2) BRUSH - X: 40 - Y: 0 - Width: 10 - Height: 10\n"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Ok(c.entries);
        Ok("DoMove(1)");
        EXPECT_EQ(Stack(), c.stack) << c.entries;
    }
    // The last case on the window.
    EXPECT_EQ(FramePixel(5, 5), displayColour);
    EXPECT_EQ(FramePixel(45, 5), 0xFF0000u);
}

TEST_F(MoveQueues, AMoveShowsAHiddenLayerAndTheQueueCanBeAppliedAgain) {
    Ok("HideLayer(2)\nAddMove(4, #LAYER, 2, 20, 30)\nDoMove(4)");
    EXPECT_EQ(FramePixel(25, 35), 0x00FF00u);
    EXPECT_EQ(FramePixel(25, 5), displayColour);
    Ok("ShowLayer(2, 0, 60)\nDoMove(4)");
    EXPECT_EQ(FramePixel(25, 35), 0x00FF00u);
    EXPECT_EQ(FramePixel(5, 65), displayColour);
    Ok("ClearMove(4)");
    EXPECT_EQ(Run("DoMove(4)"), kErrMoveQueueNotFound);
}

TEST_F(MoveQueues, EachChangedAreaIsComposedOnceAfterAllChanges) {
    // Twenty layers in a row, all moved one pixel: overlapping areas merge
    // into one; a far layer is an area of its own.
    std::string s = "CreateBrush(4, 8, 8, $FFFFFF)\n";
    for (int i = 0; i < 20; ++i) s += "DisplayBrush(4, " + std::to_string(i * 6) + ", 60)\n";
    for (int i = 0; i < 20; ++i) s += "AddMove(2, #LAYER, " + std::to_string(i + 4) + ", " + std::to_string(i * 6 + 1) + ", 60)\n";
    s += "AddMove(2, #LAYER, 1, 150, 110)\n";
    Ok(s);
    ResetComposeStats();
    Ok("DoMove(2)");
    const ComposeStats st = GetComposeStats();
    // The row: 116 + 8 + 1 wide, 8 high; the far layer's old and new squares.
    EXPECT_EQ(st.redraws, 3);
    EXPECT_EQ(st.pixels, 123 * 8 + 10 * 10 + 10 * 10);
    EXPECT_EQ(FramePixel(1, 61), 0xFFFFFFu);
    EXPECT_EQ(FramePixel(0, 61), displayColour);
}

TEST_F(MoveQueues, AMovedLayerComposesTheUnionOfItsPlacesNotTheDisplay) {
    ResetComposeStats();
    Ok("ShowLayer(2, 21, 1)");
    EXPECT_EQ(GetComposeStats().pixels, 11 * 11);
    ResetComposeStats();
    Ok("ShowLayer(2, 140, 100)");  // far away: two areas of its size
    EXPECT_EQ(GetComposeStats().redraws, 2);
    EXPECT_EQ(GetComposeStats().pixels, 2 * 10 * 10);
}

TEST_F(MoveQueues, RemovedLayersLeaveTheQueueSafe) {
    Ok("AddMove(1, #LAYER, 3, 1, 1)\nAddMove(1, #NEXTFRAME2, 2)\nAddMove(1, #HIDELAYER, 1)\nAddMove(1, #BRUSH, 2, 9, 9)");
    Ok("RemoveLayer(3)\nUndo(#BRUSH, 2)");
    EXPECT_EQ(Run("DoMove(1)"), kErrLayerRange);
    Ok("RemoveLayer(1)");
    EXPECT_EQ(Run("DoMove(1)"), kErrLayerRange);
    // An error stops the pass; what was done before it stays and is shown.
    Ok("ClearMove(1)\nDisplayBrush(1, 0, 0)\nAddMove(1, #LAYER, 1, 30, 30)\nAddMove(1, #LAYER, 5, 0, 0)");
    EXPECT_EQ(Run("DoMove(1)"), kErrLayerRange);
    EXPECT_EQ(FramePixel(35, 35), 0xFF0000u);
    EXPECT_EQ(FramePixel(5, 5), displayColour);
}

TEST_F(MoveQueues, EntriesOfUnknownKindsAreRefusedWhenApplied) {
    Ok("AddMove(1, 77, 1)\nAddMove(1, #BRUSH, 1, 90, 90)");
    EXPECT_EQ(Run("DoMove(1)"), kErrWrongUsage);
    Ok("AddMove(2, #NEXTFRAME2, 1)");
    EXPECT_EQ(Run("DoMove(2)"), kErrWrongUsage);  // not an anim layer
    Ok("AddMove(3, #NEXTFRAME, 4)");
    EXPECT_EQ(Run("DoMove(3)"), kErrAnimNotFound);
    Ok("AddMove(5, #TEXTOBJECT, 4)");
    EXPECT_EQ(Run("DoMove(5)"), kErrTextObjectNotFound);
}

TEST_F(MoveQueues, UnderASelectedPictureNothingIsRedrawn) {
    const std::vector<uint32_t> before = Frame();
    Ok("AddMove(1, #LAYER, 1, 50, 50)\nSelectBGPic(1)\nDoMove(1)\nEndSelect()");
    EXPECT_EQ(FirstDifference(Frame(), before, displayWidth), "");
    EXPECT_NE(Stack().find("(1) BRUSH - X: 50 - Y: 50"), std::string::npos);
}

}  // namespace
}  // namespace kal::test
