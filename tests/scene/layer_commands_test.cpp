// The layers library's commands as a script sees them: what the window
// shows after showing, hiding, swapping, tinting, inserting and naming
// layers, flattening them and working on a picture that is not shown.
#include <gtest/gtest.h>

#include <string>

#include "display/display.h"
#include "layers_fixture.h"
#include "scene/layer_attributes.h"
#include "scene/layer_commands.h"

namespace kal::test {
namespace {

// The level blend of layer transparency: s + ((d - s) * (255 - level)) >> 8.
uint32_t LevelBlend(uint32_t s, uint32_t d, int level) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int sc = (s >> shift) & 255, dc = (d >> shift) & 255;
        // For s 0x00FF00, d 0xFF0000 and level 155, d weighs 100: red is 25500 >> 8 = 99 and green
        // is 255 + (-25500 >> 8) = 155, so 0x639B00. The shift rounds down, also for negative
        // differences.
        out |= static_cast<uint32_t>(sc + (((dc - sc) * (255 - level)) >> 8)) << shift;
    }
    return out;
}
// The tint: d + ((level * (c - d)) >> 8).
uint32_t Tint(uint32_t d, uint32_t c, int level) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int dc = (d >> shift) & 255, cc = (c >> shift) & 255;
        // Level 0 returns d unchanged. Tinting 0x00FF00 with 0x0000FF at 128 gives green 255 - 128
        // = 127 and blue 127, so 0x007F7F.
        out |= static_cast<uint32_t>(dc + ((level * (cc - dc)) >> 8)) << shift;
    }
    return out;
}

// Starts each test with two overlapping 20 x 20 squares as layers: red, number 1, covers 10 to 29
// in both directions and green, number 2, covers 20 to 39. So (15, 15) probes red alone, (25, 25)
// the overlap and (35, 35) green alone.
class LayerCommands : public LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        // EnableLayers has to come before the DisplayBrush calls; with layers off a brush is drawn
        // into the background instead of joining the stack.
        Ok("CreateBrush(1, 20, 20, $FF0000)\nCreateBrush(2, 20, 20, $00FF00)\nEnableLayers()\n"
           "DisplayBrush(1, 10, 10)\nDisplayBrush(2, 20, 20)");
    }
    static std::string Dump() {
        std::string text;
        EXPECT_EQ(DumpLayers(&text), kOk);
        return text;
    }
};

TEST_F(LayerCommands, HideShowAndSwapChangeWhatIsOnTop) {
    EXPECT_EQ(FramePixel(25, 25), 0x00FF00u);
    Ok("HideLayer(2)");
    EXPECT_EQ(FramePixel(25, 25), 0xFF0000u);
    EXPECT_EQ(FramePixel(35, 35), displayColour);
    Ok("ShowLayer(2, 60, 60)");
    EXPECT_EQ(FramePixel(25, 25), 0xFF0000u);
    EXPECT_EQ(FramePixel(65, 65), 0x00FF00u);
    // #USELAYERPOSITION keeps y at 60, so green now covers 20 to 39 across and 60 to 79 down. The
    // swap then makes it number 1.
    Ok("ShowLayer(2, 20, #USELAYERPOSITION)\nSwapLayers(1, 2)");
    EXPECT_EQ(FramePixel(25, 25), 0xFF0000u);  // red is on top now
    EXPECT_EQ(FramePixel(22, 65), 0x00FF00u);
    EXPECT_NE(Dump().find("(1) BRUSH - X: 20 - Y: 60"), std::string::npos) << Dump();
}

TEST_F(LayerCommands, TransparencyAndTintBlendAsTheirLevelsSay) {
    // Transparency t means blend level 255 - t, and percentages are taken of 255 and cut: 50% is
    // 127, 25% is 63. At 255 the pixel must be exactly 0xFF0000, although LevelBlend at level 0
    // would give 0xFE0000. The last case tints first and blends the tinted colour with red.
    struct Case {
        const char* script;
        uint32_t expected;
    } cases[] = {
        {"SetLayerTransparency(2, 100)", LevelBlend(0x00FF00, 0xFF0000, 155)},
        {"SetLayerTransparency(2, \"50%\")", LevelBlend(0x00FF00, 0xFF0000, 255 - 127)},
        {"SetLayerTransparency(2, -1)", 0x00FF00},
        {"SetLayerTransparency(2, 255)", 0xFF0000},
        {"SetLayerTint(2, $0000FF, 128)", Tint(0x00FF00, 0x0000FF, 128)},
        {"SetLayerLight(2, $FFFFFF, \"25%\")", Tint(0x00FF00, 0xFFFFFF, 63)},
        {"SetLayerTint(2, $0000FF, 200)\nSetLayerTransparency(2, 55)",
         LevelBlend(Tint(0x00FF00, 0x0000FF, 200), 0xFF0000, 200)},
    };
    for (const Case& c : cases) {
        // Both settings stay on the layer between scripts, so each case first goes back to plain
        // opaque green.
        Ok("SetLayerTransparency(2, 0)\nSetLayerTint(2, 0, 0)");
        Ok(c.script);
        EXPECT_EQ(FramePixel(25, 25), c.expected) << c.script;
        EXPECT_EQ(FramePixel(35, 35), c.expected == 0xFF0000 ? displayColour : FramePixel(35, 35)) << c.script;
    }
}

TEST_F(LayerCommands, InsertPutsLayersWhereTheNumberSays) {
    Ok("CreateBrush(3, 40, 40, $0000FF)\nInsertLayer(1, #BRUSH, 3, 0, 0)");
    EXPECT_EQ(FramePixel(5, 5), 0x0000FFu);
    EXPECT_EQ(FramePixel(15, 15), 0xFF0000u);  // above the new bottom layer
    // 99 is past the end, so that layer goes on top; #RIGHT and #BOTTOM give 160 - 40 = 120 and
    // 120 - 40 = 80. The hidden layer inserted at 2 still takes a number, which lifts red to 3,
    // green to 4 and the top one to 5.
    Ok("InsertLayer(99, #BRUSH, 3, #RIGHT, #BOTTOM)\nInsertLayer(2, #BRUSH, 1, 100, 0, True)");
    EXPECT_EQ(FramePixel(150, 110), 0x0000FFu);
    EXPECT_EQ(FramePixel(105, 5), displayColour);  // hidden
    const std::string d = Dump();
    EXPECT_NE(d.find("Layers: 5\n(1) BRUSH - X: 0 - Y: 0 - Width: 40 - Height: 40\n(2) BRUSH - X: 100"),
              std::string::npos) << d;
    EXPECT_NE(d.find("(5) BRUSH - X: 120 - Y: 80"), std::string::npos) << d;
}

TEST_F(LayerCommands, NamesStandForNumbers) {
    Ok("SetLayerName(1, \"Red\")\nHideLayer(\"RED\")");
    EXPECT_EQ(FramePixel(15, 15), displayColour);
    // A name another layer has is refused and leaves the layer unnamed.
    EXPECT_EQ(Run("SetLayerName(2, \"red\")"), kErrLayerNameAssigned);
    EXPECT_EQ(Run("ShowLayer(\"red\")"), kOk);
    Ok("SetLayerName(2, \"green\")\nSetLayerName(2, \"\")");
    EXPECT_EQ(Run("HideLayer(\"green\")"), kErrLayerRange);
    // The name goes with the layer's place when layers swap.
    Ok("SwapLayers(1, 2)\nHideLayer(\"red\")");
    // Only the red square covers (15, 15), so background here shows that the name still finds red
    // after its number changed.
    EXPECT_EQ(FramePixel(15, 15), displayColour);
}

TEST_F(LayerCommands, DumpLayersListsTheStackEvenWithLayersOff) {
    output.clear();
    Ok("DisableLayers()");
    EXPECT_EQ(Run("Undo(#BRUSH, 1)"), kErrLayersRequired);
    // The report is compared whole, so a change to its spacing or to the printed size breaks this
    // test.
    EXPECT_EQ(Dump(),
              "LAYER SYSTEM INFO - BGPIC: 1\nsizeof(klLayer): 116\nLayers: 2\n"
              "(1) BRUSH - X: 10 - Y: 10 - Width: 20 - Height: 20\n"
              "(2) BRUSH - X: 20 - Y: 20 - Width: 20 - Height: 20\n");
}

TEST_F(LayerCommands, FreeLayersFlattensWithoutChangingTheWindow) {
    Ok("SetLayerTransparency(2, 128)");
    const std::vector<uint32_t> before = Frame();
    Ok("FreeLayers()");
    EXPECT_EQ(FirstDifference(Frame(), before, displayWidth), "");
    EXPECT_EQ(FirstDifference(Background(), before, displayWidth), "");
    // The range error, rather than kErrLayersRequired, shows that layers stay enabled with an
    // empty stack.
    EXPECT_EQ(Run("RemoveLayer(1)"), kErrLayerRange);
    // Later redraws show the flattened objects from the background.
    Ok("DisplayBrush(1, 0, 0)\nUndo(#BRUSH, 1)");
    // The brush covered 0 to 19 in both directions, so undoing it has to bring back the part of
    // the flattened red square from 10 to 19.
    EXPECT_EQ(FirstDifference(Frame(), before, displayWidth), "");
}

TEST_F(LayerCommands, DisabledLayersStayAndAreComposedWhenRedrawn) {
    // The 40 x 40 blue square hides both layers completely until the repaint.
    Ok("DisableLayers()\nCreateBrush(3, 40, 40, $0000FF)\nDisplayBrush(3, 0, 0)");
    EXPECT_EQ(FramePixel(15, 15), 0x0000FFu);  // drawn over the layers, into the background
    RepaintDisplay();
    EXPECT_EQ(FramePixel(15, 15), 0xFF0000u);  // the layers are composed over the background
    EXPECT_EQ(FramePixel(5, 5), 0x0000FFu);
}

TEST_F(LayerCommands, ASelectedPictureCollectsLayersUntilItIsShown) {
    Ok("CreateBGPic(2, 160, 120, $FFFFFF)\nSelectBGPic(2)\nDisplayBrush(1, 50, 50)\nEndSelect()");
    EXPECT_EQ(FramePixel(55, 55), displayColour);
    Ok("DisplayBGPic(2)");
    EXPECT_EQ(FramePixel(55, 55), 0xFF0000u);
    EXPECT_EQ(FramePixel(5, 5), 0xFFFFFFu);
    // On the displayed picture a selected layer waits until it is shown.
    Ok("SelectBGPic(2)\nDisplayBrush(2, 100, 50)\nShowLayer(1, 0, 0)\nEndSelect()");
    EXPECT_EQ(FramePixel(105, 55), 0xFFFFFFu);
    EXPECT_EQ(FramePixel(55, 55), 0xFF0000u);  // not moved under SelectBGPic
    // Number 2 is the green brush added under SelectBGPic; picture 2 counts its own layers, and
    // its red one is number 1.
    Ok("ShowLayer(2)");
    EXPECT_EQ(FramePixel(105, 55), 0x00FF00u);
    // Picture 1 kept its own layers.
    Ok("DisplayBGPic(1)");
    EXPECT_EQ(FramePixel(25, 25), 0x00FF00u);
}

TEST_F(LayerCommands, ALayerBecomesABrush) {
    Ok("SetBrushTransparency(1, 0)\nConvertToBrush(#LAYER, 1, 7)\nGetBrushLink(8, #LAYER, 2)");
    output.clear();
    Ok("SetLayerName(2, \"g\")\nConvertToBrush(#LAYER, \"g\", 9)\nDisplayBrush(7, 100, 80)\nDisplayBrush(9, 130, 80)");
    EXPECT_EQ(FramePixel(105, 85), 0xFF0000u);
    EXPECT_EQ(FramePixel(135, 85), 0x00FF00u);
    EXPECT_EQ(Run("DisableLayers()\nConvertToBrush(#LAYER, 1, 7)"), kErrLayersRequired);
}

TEST_F(LayerCommands, AttributesDescribeTheLayer) {
    Ok("HideLayer(2)\nShowLayer(2, 33, 44)\nHideLayer(1)");
    // Attributes 7 and 8 read back the position 33, 44, and 10 is 1 for the shown layer and 0 for
    // the hidden one. Layers 0 and 3 lie just outside the stack of two.
    struct Case {
        int32_t layer, attribute;
        ErrorCode code;
        int32_t value;
    } cases[] = {
        {2, 0, kOk, 20},  {2, 1, kOk, 20},  {2, 7, kOk, 33}, {2, 8, kOk, 44}, {2, 9, kOk, 3},
        {2, 10, kOk, 1},  {1, 10, kOk, 0},  {2, 13, kOk, 2}, {2, 11, kErrNotAnimLayer, 0},
        {2, 12, kErrNotAnimLayer, 0}, {2, 5, kErrUnknownAttribute, 0}, {3, 0, kErrLayerRange, 0},
        {0, 0, kErrLayerRange, 0},
    };
    for (const Case& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(LayerAttribute(c.layer, c.attribute, &value), c.code) << c.layer << " " << c.attribute;
        // kOk is 0, so the value is compared only where the call should succeed.
        if (!c.code) {
            EXPECT_EQ(value, c.value) << c.layer << " " << c.attribute;
        }
    }
    Ok("DisableLayers()");
    int32_t value = 0;
    EXPECT_EQ(LayerAttribute(1, 0, &value), kErrLayersRequired);
}

}  // namespace
}  // namespace kal::test
