// Where brushes, background pictures and drawing targets call into the
// layers: a fake layer library records the calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures/brush_registry.h"
#include "imaging/draw_target.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_state.h"
#include "picture_fixture.h"

namespace kal::test {
namespace {

// The callbacks below capture nothing, so they reach the running test through the static current.
// They append one line per call to log, and the tests compare that log as a whole, which checks
// the order of the calls as well as their arguments.
class SceneLinks : public PictureTest {
protected:
    static inline SceneLinks* current = nullptr;
    bool layersOn = true;
    std::vector<std::string> log;

    // The base class goes first because the player has to exist. The fakes are installed after the
    // display is open, so nothing from the start-up reaches the log, and current is set before any
    // callback can run.
    void SetUp() override {
        PictureTest::SetUp();
        current = this;
        PictureSceneLinks links;
        links.detachLayers = [](int32_t type, int32_t id) -> ErrorCode {
            current->log.push_back("detach " + std::to_string(type) + " " + std::to_string(id));
            return kOk;
        };
        links.addLayer = [](const LayerRequest& r) -> ErrorCode {
            // The request hands over its private bitmap. No layer is kept here to own it, so it is
            // freed at once.
            FreeBitmap(r.privateGraphics);
            current->log.push_back("add " + std::to_string(r.type) + " " + std::to_string(r.id) + " " + Rect(r.x, r.y, r.width, r.height) +
                                   " src " + std::to_string(r.srcX) + "," + std::to_string(r.srcY));
            return kOk;
        };
        links.setLayersEnabled = [](bool on) {
            current->layersOn = on;
            current->log.push_back(on ? "layers on" : "layers off");
        };
        SetPictureSceneLinks(&links);
        // Starts from the hooks already in place and replaces two of them, so the others go on
        // working.
        SceneHooks hooks = CurrentSceneHooks();
        hooks.layersEnabled = [] { return current->layersOn; };
        hooks.redrawRect = [](int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
            current->log.push_back("refresh " + Rect(x, y, w, h));
        };
        SetSceneHooks(&hooks);
    }
    // The fakes are taken out before current becomes null, since they use it without a check. The
    // player is stopped last, and whatever it frees then is no longer logged.
    void TearDown() override {
        SetPictureSceneLinks(nullptr);
        SceneHooks hooks = CurrentSceneHooks();
        hooks.layersEnabled = nullptr;
        hooks.redrawRect = nullptr;
        SetSceneHooks(&hooks);
        current = nullptr;
        PictureTest::TearDown();
    }
    // Gives "x,y WxH", for example "140,110 20x10", the form used in the expected logs.
    static std::string Rect(int32_t x, int32_t y, int32_t w, int32_t h) {
        return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h);
    }
    // The log of the script after the set-up lines.
    std::vector<std::string> LogOf(const std::string& setUp, const std::string& script, ErrorCode code = kOk) {
        EXPECT_EQ(Run(setUp), kOk) << setUp;
        // The set-up may itself detach layers, for example when it replaces a background picture
        // left by the previous case, so its lines are dropped.
        log.clear();
        EXPECT_EQ(Run(script), code) << script;
        return log;
    }
};

using Log = std::vector<std::string>;

// Positions are resolved before the layer is added: a 20x10 brush at #RIGHT, #BOTTOM of the
// 160x120 display lands at 160-20=140, 120-10=110. The refresh then covers the same rectangle as
// the layer.
TEST_F(SceneLinks, DisplayCommandsAddLayersAndRefreshTheirRectangle) {
    const std::string setUp = "CreateBrush(1, 20, 10, $FFFFFF)\nCreateBGPic(2, 160, 120)";
    struct Case {
        const char* script;
        Log expected;
    } cases[] = {
        {"DisplayBrush(1, #RIGHT, #BOTTOM)", {"add 3 1 140,110 20x10 src 0,0", "refresh 140,110 20x10"}},
        {"DisplayBrushPart(1, 2, 3, 5, 6, 4, 4)", {"add 12 1 5,6 4x4 src 2,3", "refresh 5,6 4x4"}},
        {"DisplayBGPicPart(2, 1, 2, 10, 10, 30, 40)", {"add 13 2 30,40 10x10 src 1,2", "refresh 30,40 10x10"}},
        // With a picture selected the layers go on it and nothing is drawn.
        {"SelectBGPic(2)\nDisplayBrush(1, 0, 0)\nDisplayBGPicPart(2, 0, 0, 5, 5)\nEndSelect()",
         {"add 3 1 0,0 20x10 src 0,0", "add 13 2 0,0 5x5 src 0,0", "layers on"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogOf(setUp, c.script), c.expected) << c.script;
        FreeAllBrushes();
    }
    // The point lies inside the rectangle where the first case showed its white brush, yet it
    // still has the background colour.
    EXPECT_EQ(FramePixel(150, 115), displayColour);  // the layers library draws, not the commands
}

// Scripts with several changing commands expect one detach line for each of them, in order.
// Replacing an object through CreateBrush, CopyBrush or CreateBGPic counts as a change of the old
// one, so CopyBrush(2, 1) detaches brush 1, its target.
TEST_F(SceneLinks, ChangedOrFreedObjectsDetachTheirLayersFirst) {
    const std::string setUp = "CreateBrush(1, 20, 10)\nCreateBrush(2, 4, 4)\nCreateBGPic(3, 30, 30)";
    struct Case {
        const char* script;
        Log expected;
    } cases[] = {
        {"SetBrushTransparency(1, 0)\nDeleteMask(1)\nFreeBrush(1)", {"detach 3 1", "detach 3 1", "detach 3 1"}},
        {"CropBrush(1, 0, 0, 5, 5)\nScaleBrush(1, 10, 10)", {"detach 3 1", "detach 3 1"}},
        {"CreateBrush(1, 2, 2)\nCopyBrush(2, 1)", {"detach 3 1", "detach 3 1"}},
        {"ScaleBGPic(3, 10, 10)\nFreeBGPic(3)", {"detach 13 3", "detach 13 3"}},
        {"CreateBGPic(3, 8, 8)", {"detach 13 3"}},
        // A selected brush detaches once, at the first drawing into it;
        // a selection switches layers off until it ends.
        {"SelectBrush(1)\nDisplayBrush(2, 0, 0)\nDisplayBrush(2, 4, 0)\nEndSelect()",
         {"layers off", "detach 3 1", "layers on"}},
    };
    // The brushes are freed after each case so that the next set-up starts from new ones.
    for (const Case& c : cases) {
        EXPECT_EQ(LogOf(setUp, c.script), c.expected) << c.script;
        FreeAllBrushes();
    }
}

// layersOn starts as true, so the commands see enabled layers without a script having to switch
// them on. An unknown background picture still gives its own error.
TEST_F(SceneLinks, EnabledLayersRefuseDoubleBufferingAndLetLayersBeLookedFor) {
    EXPECT_EQ(Run("BeginDoubleBuffer()"), kErrLayersMustBeOff);
    EXPECT_EQ(Run("ConvertToBrush(#LAYER, 1, 5)"), kErrLayerRange);
    EXPECT_EQ(Run("GetBrushLink(5, #LAYER, \"back\")"), kErrLayerRange);
    EXPECT_EQ(Run("SelectBGPic(7)"), kErrBGPicNotFound);
}

}  // namespace
}  // namespace kal::test
