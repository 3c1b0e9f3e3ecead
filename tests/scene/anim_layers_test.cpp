// Anim layers through the anim source the anim library installs: frames
// shown and stepped, frames decoded one at a time for a layer of its own,
// tinted copies per frame, and detached anim layers. A fake anim library
// stands in here: anim 1 has three frames of 10 x 10 (red, green, blue),
// anim 2 the same frames decoded on demand.
#include <gtest/gtest.h>

#include <string>

#include "imaging/blit.h"
#include "layers_fixture.h"
#include "pictures/draw_target_state.h"
#include "scene/layer_commands.h"
#include "scene/layer_detach.h"
#include "scene/layer_graphics.h"
#include "scene/layer_stack.h"

namespace kal::test {
namespace {

constexpr uint32_t kFrameColours[3] = {0xFF0000, 0x00FF00, 0x0000FF};

struct FakeAnims {
    BitmapHandle frames[3];
    int decoded = 0;
    bool failDecoding = false;
};
FakeAnims* g_anims = nullptr;

bool FindAnim(int32_t id, int32_t frame, LayerGraphics* out) {
    if ((id != 1 && id != 2) || frame < 0 || frame > 2) return false;
    const Bitmap* b = g_anims->frames[frame].get();
    *out = LayerGraphics{b, nullptr, nullptr, 10, 10};
    return true;
}
int32_t AnimFrames(int32_t) { return 3; }
ErrorCode DecodeAnimFrame(int32_t id, int32_t frame, DecodedFrame* out) {
    if (id != 2) return kErrAnimFrame;
    if (g_anims->failDecoding) return kErrAnimFrame;
    out->bitmap.reset(AllocBitmap(10, 10));
    BltBitMap(g_anims->frames[frame].get(), 0, 0, out->bitmap.get(), 0, 0, 10, 10);
    ++g_anims->decoded;
    return kOk;
}

class AnimLayers : public LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            anims.frames[i].reset(AllocBitmap(10, 10));
            FillRect(anims.frames[i].get(), 0, 0, 10, 10, kFrameColours[i]);
        }
        g_anims = &anims;
        // Anim 1 keeps its frames; anim 2 (the same source) decodes them.
        LayerObjectSource source;
        source.find = FindAnim;
        source.frameCount = AnimFrames;
        source.decodeFrame = DecodeAnimFrame;
        SetLayerObjectSource(ObjectType::Anim, &source);
        Ok("EnableLayers()");
    }
    void TearDown() override {
        SetLayerObjectSource(ObjectType::Anim, nullptr);
        LayersTest::TearDown();
        g_anims = nullptr;
    }
    FakeAnims anims;
};

TEST_F(AnimLayers, FramesStepWrapAndStayInRange) {
    // A source that decodes gives every anim layer a frame of its own.
    Ok("InsertLayer(1, #ANIM, 2, 0, 0)");
    EXPECT_EQ(anims.decoded, 1);
    EXPECT_EQ(FramePixel(5, 5), 0xFF0000u);
    struct Case {
        const char* step;
        uint32_t colour;
    } cases[] = {
        {"NextFrame(1)", 0x00FF00}, {"NextFrame(1)", 0x0000FF}, {"NextFrame(1)", 0xFF0000},  // wraps
        {"NextFrame(1, #USELAYERPOSITION, #USELAYERPOSITION, -1)", 0x0000FF},              // the last
        {"NextFrame(1, 0, 0, 2)", 0x00FF00},
    };
    for (const Case& c : cases) {
        Ok(c.step);
        EXPECT_EQ(FramePixel(5, 5), c.colour) << c.step;
    }
    EXPECT_EQ(Run("NextFrame(1, 0, 0, 4)"), kErrAnimFrameRange);
    EXPECT_EQ(Run("NextFrame(1, 0, 0, -2)"), kErrAnimFrameRange);
    anims.failDecoding = true;
    EXPECT_EQ(Run("NextFrame(1)"), kErrAnimFrame);
    EXPECT_EQ(FramePixel(5, 5), 0x00FF00u);  // the frame it had
    EXPECT_EQ(Run("InsertLayer(1, #ANIM, 2, 0, 0)"), kErrAnimFrame);
}

TEST_F(AnimLayers, AnAnimShowingItsOwnFramesTintsEachFrameOnce) {
    // Anim 1's layer shows the anim's frames (the fake decodes only anim 2).
    LayerObjectSource source;
    source.find = FindAnim;
    source.frameCount = AnimFrames;
    SetLayerObjectSource(ObjectType::Anim, &source);
    Ok("InsertLayer(1, #ANIM, 1, 20, 20)\nSetLayerTint(1, $FFFFFF, 255)\nNextFrame(1)\nNextFrame(1)");
    const Layer* l = FindLayer(DisplayedBGPic(), 1);
    ASSERT_TRUE(l && l->frameTintCache);
    EXPECT_TRUE(l->frameTintCache[0] && l->frameTintCache[1] && l->frameTintCache[2]);
    EXPECT_EQ(FramePixel(25, 25), 0xFEFEFFu);  // blue tinted towards white
    EXPECT_FALSE(l->own);
}

TEST_F(AnimLayers, MoveQueuesStepAnimsAndAddThemWhenMissing) {
    LayerObjectSource source;
    source.find = FindAnim;
    source.frameCount = AnimFrames;
    SetLayerObjectSource(ObjectType::Anim, &source);
    Ok("AddMove(1, #NEXTFRAME, 1, 30, 30)\nDoMove(1)");  // not shown yet: a new layer at frame 0
    EXPECT_EQ(FramePixel(35, 35), 0xFF0000u);
    Ok("DoMove(1)");  // now it steps and moves
    EXPECT_EQ(FramePixel(35, 35), 0x00FF00u);
    Ok("AddMove(2, #NEXTFRAME2, 1, 50, 50, -1)\nDoMove(2)");
    EXPECT_EQ(FramePixel(55, 55), 0x0000FFu);
    EXPECT_EQ(FramePixel(35, 35), displayColour);
}

TEST_F(AnimLayers, DetachedAnimLayersKeepTheirFrameAndCannotStep) {
    LayerObjectSource source;
    source.find = FindAnim;
    source.frameCount = AnimFrames;
    SetLayerObjectSource(ObjectType::Anim, &source);
    Ok("InsertLayer(1, #ANIM, 1, 0, 0)\nInsertLayer(2, #ANIM, 1, 20, 0)\nNextFrame(2)\nInsertLayer(3, #ANIM, 1, 40, 0)");
    ASSERT_EQ(DetachObjectLayers(ToNumber(ObjectType::Anim), 1), kOk);
    const BGPic* pic = DisplayedBGPic();
    // Frames 0, 1 and 0: each layer keeps its own frame.
    EXPECT_EQ(FramePixel(25, 5), 0x00FF00u);
    FillRect(anims.frames[0].get(), 0, 0, 10, 10, 0xFFFFFF);
    FillRect(anims.frames[1].get(), 0, 0, 10, 10, 0xFFFFFF);
    Ok("HideLayer(1)\nShowLayer(1)\nHideLayer(2)\nShowLayer(2)\nHideLayer(3)\nShowLayer(3)");
    EXPECT_EQ(FramePixel(5, 5), 0xFF0000u);
    EXPECT_EQ(FramePixel(25, 5), 0x00FF00u);
    EXPECT_EQ(FramePixel(45, 5), 0xFF0000u);
    EXPECT_FALSE(FindLayer(pic, 1)->own.SameAs(FindLayer(pic, 2)->own));
    EXPECT_EQ(Run("NextFrame(1)"), kErrWrongUsage);
    Ok("AddMove(1, #NEXTFRAME2, 2)");
    EXPECT_EQ(Run("DoMove(1)"), kErrWrongUsage);
}

}  // namespace
}  // namespace kal::test
