// Layers keep the look of what they show when the object changes or goes
// (DetachLayers), and the layers of one object share one copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/display.h"
#include "layers_fixture.h"
#include "pictures/draw_target_state.h"
#include "scene/layer_stack.h"

namespace kal::test {
namespace {

// Brush 1 (a red square with a transparent hole) shown whole and in part,
// and a part of BGPic 2 (a gradient).
const char* const kScene =
    "CreateBrush(1, 30, 30, $FF0000)\nCreateBrush(9, 10, 10, 0)\n"
    "SelectBrush(1)\nDisplayBrush(9, 10, 10)\nEndSelect()\nSetBrushTransparency(1, 0)\n"
    "CreateBrush(5, 8, 8, $FFFFFF)\n"
    "CreateGradientBGPic(2, 1, $000000, $FFFFFF, 160, 120)\n"
    "EnableLayers()\nDisplayBrush(1, 10, 10)\nDisplayBrushPart(1, 5, 5, 60, 10, 20, 20)\n"
    "DisplayBGPicPart(2, 40, 40, 50, 30, 100, 80)";

class Detach : public LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        Ok(kScene);
    }
};

TEST_F(Detach, ChangedAndFreedObjectsKeepTheirLookInTheLayers) {
    const char* const changes[] = {
        "TintBrush(1, $0000FF, 200)",
        "FlipBrush(1, True)\nInvertBrush(1)",
        "CropBrush(1, 0, 0, 12, 12)",
        "ScaleBrush(1, 90, 90)",
        "SetBrushTransparency(1, #NOTRANSPARENCY)",
        "DeleteMask(1)",
        "SelectBrush(1)\nDisplayBrush(5, 12, 12)\nEndSelect()",
        "SelectMask(1)\nSetMaskMode(#MASKVISIBLE)\nDisplayBrush(5, 12, 12)\nEndSelect()",
        "FreeBrush(1)",
        "CreateBrush(1, 4, 4, $00FF00)",
        "CopyBrush(5, 1)",
        "ScaleBGPic(2, 80, 60)",
        "CreateBGPic(2, 10, 10, $FF00FF)",
        "FreeBGPic(2)",
    };
    const std::vector<uint32_t> before = Frame();
    for (const char* change : changes) {
        Ok(change);
        RepaintDisplay();
        EXPECT_EQ(FirstDifference(Frame(), before, displayWidth), "") << change;
        TearDown();
        SetUp();
    }
}

TEST_F(Detach, TheObjectShownAgainShowsItsNewLook) {
    Ok("TintBrush(1, $0000FF, 255)\nDisplayBrush(1, 10, 60)");
    EXPECT_EQ(FramePixel(12, 12), 0xFF0000u);
    EXPECT_EQ(FramePixel(12, 62), 0x0000FEu);
    EXPECT_EQ(FramePixel(22, 72), displayColour);  // the hole stays a hole
    // The detached layers do not follow the brush any more.
    Ok("TintBrush(1, $00FF00, 255)");
    RepaintDisplay();
    EXPECT_EQ(FramePixel(12, 12), 0xFF0000u);
}

TEST_F(Detach, LayersOfOneObjectShareOneCopyAndTheLastKeepsIt) {
    Ok("FreeBrush(1)");
    const BGPic* pic = DisplayedBGPic();
    const Layer* whole = FindLayer(pic, 1);
    const Layer* part = FindLayer(pic, 2);
    ASSERT_TRUE(whole && part);
    EXPECT_TRUE(whole->detached && part->detached);
    EXPECT_TRUE(whole->own.SameAs(part->own));
    EXPECT_EQ(whole->own.Owners(), 2);
    EXPECT_EQ(whole->detachedWidth, 30);
    const std::vector<uint32_t> before = Frame();
    Ok("RemoveLayer(1)");
    // The part still shows its piece of the freed brush, from the same copy.
    const Layer* kept = FindLayer(pic, 1);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->own.Owners(), 1);
    EXPECT_EQ(FramePixel(62, 12), 0xFF0000u);
    EXPECT_EQ(FramePixel(71, 21), displayColour);  // the part shows the hole at (15, 15) of the brush
    Ok("RemoveLayer(1)\nRemoveLayer(1)");
    EXPECT_EQ(Frame(), Background());
}

TEST_F(Detach, ComposedPicturePartsAreTheirOwnGraphics) {
    // A part of picture 2 composed with picture 2's own layers is private.
    Ok("SelectBGPic(2)\nDisplayBrush(5, 45, 45)\nEndSelect()\n"
       "DisplayBGPicPart(2, 40, 40, 20, 20, 0, 90, True)");
    EXPECT_EQ(FramePixel(7, 97), 0xFFFFFFu);
    const Layer* part = FindLayer(DisplayedBGPic(), 4);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->objectId, -1);
    Ok("FreeBGPic(2)");
    RepaintDisplay();
    EXPECT_EQ(FramePixel(7, 97), 0xFFFFFFu);
    EXPECT_EQ(FindLayer(DisplayedBGPic(), 4), part);
}

}  // namespace
}  // namespace kal::test
