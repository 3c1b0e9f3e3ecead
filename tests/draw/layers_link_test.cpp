// With layers enabled drawn shapes become layers: a fake layers library
// records what the shapes hand over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw_fixture.h"
#include "imaging/draw_target.h"
#include "pictures/draw_target_scene.h"

namespace kal::test {
namespace {

// Runs draw scripts with layers switched on and checks the requests that come out. SetUp puts a
// fake addLayer and two scene hooks in place; each shape then reaches the fake, which notes the
// plain facts in added and keeps the request itself in owned. The lambdas capture nothing, so they
// find the running test through the static pointer current. TearDown frees the kept pictures,
// takes the links and hooks out again and only then clears current.
struct Added {
    int32_t type, id, x, y, width, height;
    bool mask, alpha;
    uint32_t centre;
};

class ShapeLayers : public DrawTest {
protected:
    static inline ShapeLayers* current = nullptr;
    std::vector<Added> added;
    int refreshes = 0;

    void SetUp() override {
        DrawTest::SetUp();
        current = this;
        PictureSceneLinks links;
        links.addLayer = [](const LayerRequest& r) -> ErrorCode {
            const Bitmap* b = r.privateGraphics;
            // The centre is sampled from the picture itself: for the 30 x 40 box that is row 20,
            // column 15. The mask drops the top byte, leaving plain RGB.
            current->added.push_back({r.type, r.id, r.x, r.y, r.width, r.height, r.privateMask != nullptr,
                                      r.privateAlpha != nullptr,
                                      BitmapRow(*b, b->height / 2)[b->width / 2] & 0xFFFFFF});
            // The fake layers own the graphics until the test ends.
            current->owned.push_back(r);
            return kOk;
        };
        SetPictureSceneLinks(&links);
        // Starts from the hooks already in place, so that only the two set here change and the
        // others stay as they were.
        SceneHooks hooks = CurrentSceneHooks();
        hooks.layersEnabled = [] { return true; };
        hooks.redrawRect = [](int32_t, int32_t, int32_t, int32_t, int32_t) { ++current->refreshes; };
        SetSceneHooks(&hooks);
    }
    void TearDown() override {
        for (const LayerRequest& r : owned) {
            FreeBitmap(r.privateGraphics);
            FreeMask(r.privateMask);
            FreeAlphaChannel(r.privateAlpha);
        }
        SetPictureSceneLinks(nullptr);
        SceneHooks hooks = CurrentSceneHooks();
        hooks.layersEnabled = nullptr;
        hooks.redrawRect = nullptr;
        SetSceneHooks(&hooks);
        // Cleared after the links and hooks are gone, since their lambdas dereference it without a
        // check.
        current = nullptr;
        DrawTest::TearDown();
    }
    std::vector<LayerRequest> owned;
};

TEST_F(ShapeLayers, EachShapeBecomesALayerOfItsKindWithItsPicture) {
    ASSERT_EQ(Draw("SetFillStyle(#FILLCOLOR)\nBox(10, 20, 30, 40, $FF0000)\nCircle(5, 6, 7, $00FF00)\n"
                   "SetFormStyle(#ANTIALIAS)\nEllipse(0, 0, 10, 5, $0000FF)\nSetFormStyle(#NORMAL)\n"
                   "Polygon(3, 4, {10, 10, 30, 10, 20, 30}, 3, $FFFFFF)\nArc(0, 0, 9, 9, 0, 180, $808080)\n"
                   "Line(0, 0, 20, 20, $FFFF00, 5)\nSetFormStyle(#SHADOW, 0, 4, #SHDWNORTHWEST)\nBox(100, 100, 10, 10, $FF0000)"),
              kOk);
    // One layer per drawing command, in script order, so the indices below follow the script: box,
    // circle, ellipse, polygon, arc, line, shadowed box.
    ASSERT_EQ(added.size(), 7u);
    EXPECT_EQ(added[0].type, 14);
    EXPECT_EQ(added[0].id, 0);
    EXPECT_EQ(added[0].x, 10);
    EXPECT_EQ(added[0].width, 30);
    EXPECT_TRUE(added[0].mask);
    EXPECT_EQ(added[0].centre, 0xFF0000u);
    EXPECT_EQ(added[1].type, 15);
    // A circle of radius 7 is 2 * 7 + 1 = 15 pixels wide.
    EXPECT_EQ(added[1].width, 15);
    EXPECT_EQ(added[2].type, 16);
    EXPECT_TRUE(added[2].alpha);  // anti-aliased
    EXPECT_EQ(added[3].type, 27);
    // The polygon is drawn at x 3 and its leftmost point is 10, so its picture starts at 13.
    EXPECT_EQ(added[3].x, 13);
    EXPECT_EQ(added[4].type, 31);
    EXPECT_EQ(added[5].type, 17);
    // The shadow to the north-west puts the picture at (96, 96).
    EXPECT_EQ(added[6].x, 96);
    EXPECT_EQ(added[6].y, 96);
    // 10 pixels of box plus the shadow's distance of 4.
    EXPECT_EQ(added[6].width, 14);
    EXPECT_GE(refreshes, 7);
}

TEST_F(ShapeLayers, PlotRefusesToWorkWithLayers) { EXPECT_EQ(Draw("Plot(1, 1)"), kErrLayersEnabled); }

TEST_F(ShapeLayers, ReadPixelReadsTheBackgroundNotTheLayers) {
    ASSERT_EQ(Draw("SetFillStyle(#FILLCOLOR)\nBox(0, 0, 20, 20, $FF0000)\nc = ReadPixel(5, 5)"), kOk);
    // The box covers (5, 5) but exists only as a layer, so the background still has its own colour
    // there.
    EXPECT_EQ(Global("c"), displayColour);
}

}  // namespace
}  // namespace kal::test
