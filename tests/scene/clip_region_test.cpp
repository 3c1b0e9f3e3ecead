// A clip region of the target picture limits what the layers draw, as it
// limits drawing; flattening keeps every layer.
#include <gtest/gtest.h>

#include "imaging/draw_target.h"
#include "imaging/picture_handles.h"
#include "layers_fixture.h"
#include "pictures/draw_target_state.h"

namespace kal::test {
namespace {

class ClipRegions : public LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        Ok("CreateBrush(1, 40, 40, $FF0000)\nEnableLayers()\nDisplayBrush(1, 0, 0)");
        // A region at (10, 10) of 20 x 20 whose shape leaves out its left half.
        shape.reset(AllocMask(20, 20, true));
        for (int y = 0; y < 20; ++y)
            for (int x = 10; x < 20; ++x) SetMaskBit(*shape, x, y, true);
        region = ClipRegionView{10, 10, 20, 20, shape.get()};
    }
    void TearDown() override {
        DisplayedBGPic()->clipRegion = nullptr;
        LayersTest::TearDown();
    }
    MaskHandle shape;
    ClipRegionView region;
};

TEST_F(ClipRegions, LayersShowOnlyInsideTheRegionAndItsShape) {
    DisplayedBGPic()->clipRegion = &region;
    Ok("HideLayer(1)\nShowLayer(1)");
    EXPECT_EQ(FramePixel(25, 15), 0xFF0000u);      // inside the shape
    EXPECT_EQ(FramePixel(15, 15), displayColour);  // inside the rectangle, outside the shape
    EXPECT_EQ(FramePixel(35, 35), displayColour);  // outside the region
    // Without a shape the rectangle alone decides, also for translucent layers.
    region.shape = nullptr;
    Ok("SetLayerTransparency(1, 1)");
    EXPECT_NE(FramePixel(15, 15), displayColour);
    EXPECT_EQ(FramePixel(35, 35), displayColour);
}

TEST_F(ClipRegions, FlatteningKeepsTheLayersOutsideTheRegion) {
    DisplayedBGPic()->clipRegion = &region;
    Ok("FreeLayers()");
    DisplayedBGPic()->clipRegion = nullptr;
    const std::vector<uint32_t> bg = Background();
    EXPECT_EQ(bg[35 * displayWidth + 35], 0xFF0000u);
    EXPECT_EQ(bg[15 * displayWidth + 15], 0xFF0000u);
}

TEST_F(ClipRegions, LayersCannotBeTurnedOnWhileARegionIsActive) {
    Ok("DisableLayers()");
    DisplayedBGPic()->clipRegion = &region;
    EXPECT_EQ(Run("EnableLayers()"), kErrRemoveClipRegion);
}

}  // namespace
}  // namespace kal::test
