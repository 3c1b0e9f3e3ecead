// Transitions of layers: ShowLayerFX, HideLayerFX, RemoveLayerFX and UndoFX
// leave the stack as the plain commands do, and the window showing the
// composition, layers above the one concerned included.
#include "display/display.h"
#include "imaging/bitmap.h"
#include "transition_fixture.h"

namespace kal::test {
namespace {

class LayerFxTest : public TransitionTest {
protected:
    void SetUp() override {
        TransitionTest::SetUp();
        Open(32, 16);
        MakeBrush(5, 8, 4, NewPixel);
        MakeBrush(6, 4, 4, [](int, int) { return 0x303030u; });
    }
    // Layers are a setting of the whole player: the tests after these
    // run without them.
    void TearDown() override {
        EXPECT_EQ(Run("FreeLayers()\nDisableLayers()\n"), kOk);
        TransitionTest::TearDown();
    }
    // The old picture with brush 5 at (4, 2) and, when `top`, brush 6 at (6, 2).
    Frame Scene(bool five, bool top) {
        Frame f;
        f.width = 32;
        f.height = 16;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) {
                uint32_t p = OldPixel(x, y);
                if (five && x >= 4 && x < 12 && y >= 2 && y < 6) p = NewPixel(x - 4, y - 2);
                if (top && x >= 6 && x < 10 && y >= 2 && y < 6) p = 0x303030u;
                f.pixels.push_back(p);
            }
        return f;
    }
};

struct LayerFxCase {
    const char* script;  // run after the brushes became layers 1 and 2
    bool fiveShown;      // what the window shows at the end
    int layersLeft;      // layers on the stack
};

TEST_F(LayerFxTest, EachOperationEndsAsThePlainCommandWithTheLayersAbove) {
    const LayerFxCase cases[] = {
        {"HideLayer(1)\nShowLayerFX(1, #REVEALLEFT, 4)", true, 2},
        {"HideLayer(1)\nShowLayerFX(1, #ZOOMCENTER)", true, 2},
        {"HideLayerFX(1, #REVEALLEFT, 4)", false, 2},
        {"HideLayerFX(1, #CROSSFADE)", false, 2},
        {"HideLayerFX(1, #STRETCHLEFT)", false, 2},
        {"RemoveLayerFX(1, #HSTRIPES)", false, 1},
        {"UndoFX(#BRUSH, 5, #FADE)", false, 1},
        {"UndoFX(#BRUSH, 5, #DISSOLVE, #FASTSPEED, #RANDOMPARAMETER, 1)", false, 1},
        {"HideLayer(1)\nShowLayerFX(1, #SCROLLNORTHEAST, 4)", true, 2},
        {"HideLayerFX(1, #SCROLLTOP)", false, 2},
        {"RemoveLayerFX(1, #SCROLLRIGHT, 7)", false, 1},
        {"UndoFX(#BRUSH, 5, #SCROLLSOUTHWEST, #FASTSPEED, 2)", false, 1},
    };
    for (const LayerFxCase& c : cases) {
        ASSERT_EQ(Run("EnableLayers()\nFreeLayers()\nDisplayBGPic(1)\nDisplayBrush(5, 4, 2)\nDisplayBrush(6, 6, 2)\n"),
                  kOk)
            << c.script;
        ASSERT_EQ(Run(std::string(c.script) + "\n"), kOk) << c.script;
        EXPECT_GT(FrameCount(), 0) << c.script;
        EXPECT_EQ(SpellFrame(Window()), SpellFrame(Scene(c.fiveShown, true))) << c.script;
        // Taking a layer away, the effect's last frame is already the area
        // without it, the layer above still on it.
        if (!c.fiveShown) {
            EXPECT_EQ(SpellFrame(Frames().back()), SpellFrame(Scene(false, true))) << c.script;
        }
        // The layer that was hidden or shown is still there; a removed one is not.
        EXPECT_EQ(Run("ShowLayer(2)\n"), c.layersLeft == 2 ? kOk : kErrLayerRange) << c.script;
    }
}

TEST_F(LayerFxTest, HiddenLayersComeBackWithShowLayer) {
    ASSERT_EQ(Run("EnableLayers()\nDisplayBrush(5, 4, 2)\nHideLayerFX(1, #PUZZLE)\n"), kOk);
    EXPECT_EQ(SpellFrame(Window()), SpellFrame(Scene(false, false)));
    ASSERT_EQ(Run("ShowLayer(1)\n"), kOk);
    EXPECT_EQ(SpellFrame(Window()), SpellFrame(Scene(true, false)));
}

TEST_F(LayerFxTest, MissingLayersAndUndoWithNothingToUndo) {
    ASSERT_EQ(Run("EnableLayers()\nDisplayBrush(5, 4, 2)\n"), kOk);
    EXPECT_EQ(Run("ShowLayerFX(3, #REVEALLEFT)\n"), kErrLayerRange);
    EXPECT_EQ(Run("HideLayerFX(0)\n"), kErrLayerRange);
    EXPECT_EQ(Run("UndoFX(#BRUSH, 6, #REVEALLEFT)\n"), kErrObjectNotFound);
    EXPECT_EQ(Run("UndoFX(#BRUSH, 5, #REVEALLEFT, 10, -1, 2)\n"), kErrObjectNotFound);
    EXPECT_EQ(FrameCount(), 0);
    EXPECT_EQ(SpellFrame(Window()), SpellFrame(Scene(true, false)));
}

}  // namespace
}  // namespace kal::test
