/*
 * Draws a 20 x 20 source through DrawBrush and checks which pixels, mask bits or alpha bytes
 * changed. Where a draw lands depends on its destination argument, its flags and the fixture state
 * set beforehand: the clip region, the current render target, and the sprite and layer switches.
 * With a null destination the draw goes to the display, and the fixture's log then gives the
 * redraw and present calls in order. A test that draws several times keeps its bitmaps between
 * draws, so its pixel counts add up.
 */
#include "imaging/draw_brush.h"

#include <gtest/gtest.h>

#include "imaging/blit.h"
#include "scene_fixture.h"

namespace kal {
namespace {

using test::AlphaPtr;
using test::BitmapPtr;
using test::MaskPtr;
using test::Px;

// Drawn() counts only what differs from this colour, so a source pixel of the same value would be
// missed.
constexpr uint32_t kPaper = 0xEEEEEE;

// The framework builds a new fixture object for each test, so src and dst start fresh and no
// pixels carry over from one test to another.
class DrawBrushTest : public test::SceneFixture {
protected:
    BitmapPtr src = test::NumberedBitmap(20, 20);
    BitmapPtr dst = test::SolidBitmap(200, 150, kPaper);

    // The height, the picture size and the 200 x 150 destination size are fixed here, so tests
    // that need other values call DrawBrush themselves.
    void Draw(int32_t dx, int32_t dy, int32_t flags = 0, const Mask* m = nullptr,
              const AlphaChannel* a = nullptr, Bitmap* to = nullptr, int32_t sx = 0, int32_t w = 20) {
        DrawBrush(src.get(), sx, 0, to ? to : dst.get(), dx, dy, w, 20, 20, 20, 200, 150, flags, m, a);
    }
    // Number of destination pixels that differ from the paper.
    int Drawn() const {
        int n = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) n += Px(*dst, x, y) != kPaper;
        return n;
    }
};

// Of the 30 columns asked for, 10 fall left of the destination, which leaves 20 starting at source
// column 10. The bitmap has only columns 10 to 19 from there, so 10 are drawn, although the call
// passes 40 where Draw() passes the picture's 20.
TEST_F(DrawBrushTest, NegativeDestinationMovesTheSourceOrigin) {
    DrawBrush(src.get(), 0, 0, dst.get(), -10, 0, 30, 20, 40, 20, 200, 150, 0, nullptr, nullptr);
    EXPECT_EQ(Drawn(), 10 * 20);  // source is 20 wide: columns 10..19 remain
    EXPECT_EQ(Px(*dst, 0, 0), Px(*src, 10, 0));
    EXPECT_EQ(Px(*dst, 9, 19), Px(*src, 19, 19));
    Draw(5, 5, 0, nullptr, nullptr, nullptr, -1);  // a negative source origin draws nothing
    EXPECT_EQ(Drawn(), 10 * 20);
}

// The picture covers 90 to 109 on both axes and the region starts at 100, so 10 x 10 pixels pass.
// The second draw ignores the region and lands clear of the first, which adds its full 400.
TEST_F(DrawBrushTest, ClipRegionCutsTheDraw) {
    hasClip = true;
    clip = ClipRegionView{100, 100, 50, 50, nullptr};
    Draw(90, 90);
    EXPECT_EQ(Drawn(), 100);
    EXPECT_EQ(Px(*dst, 100, 100), Px(*src, 10, 10));
    Draw(10, 10, kDrawNoClipRegion);
    EXPECT_EQ(Drawn(), 100 + 400);
}

// The shape is read relative to the region's origin, not the screen. Destination column 102 is
// shape column 2, which is set, and receives source column 1 because the picture starts at 101.
// Column 101 is shape column 1, which is clear.
TEST_F(DrawBrushTest, ClipShapeAndsWithThePictureMask) {
    MaskPtr shape(AllocMask(50, 50, true));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; x += 2) SetMaskBit(*shape, x, y, true);  // even columns inside
    hasClip = true;
    clip = ClipRegionView{100, 100, 50, 50, shape.get()};
    ASSERT_TRUE(CreateClipScratch());
    MaskPtr pictureMask(AllocMask(20, 20, true));
    SetMaskRect(pictureMask.get(), 0, 0, 20, 10, true);  // top half visible
    Draw(101, 100, 0, pictureMask.get());
    // Region columns 1..20 of the shape: the even ones (10 of 20), top 10 rows.
    EXPECT_EQ(Drawn(), 10 * 10);
    EXPECT_EQ(Px(*dst, 102, 0 + 100), Px(*src, 1, 0));
    EXPECT_EQ(Px(*dst, 101, 100), kPaper);
    // Row 110 is picture row 10, the first row the picture's own mask hides, so a set shape bit
    // alone is not enough.
    EXPECT_EQ(Px(*dst, 102, 110), kPaper);
    // The picture's own mask is not changed by the draw.
    EXPECT_TRUE(MaskBit(*pictureMask, 0, 0));
    EXPECT_FALSE(MaskBit(*pictureMask, 0, 10));
}

// Shape rows 0 to 4 let through 20 x 5 pixels. Entry 399 is the last pixel of row 19, outside the
// shape, and must still be 255 afterwards: the zeroing may not reach the caller's channel.
TEST_F(DrawBrushTest, ClipShapeZeroesAlphaOutsideTheShape) {
    MaskPtr shape(AllocMask(50, 50, true));
    SetMaskRect(shape.get(), 0, 0, 50, 5, true);  // top five rows inside
    hasClip = true;
    clip = ClipRegionView{100, 100, 50, 50, shape.get()};
    AlphaPtr alpha(AllocAlphaChannel(20, 20, false));
    for (int i = 0; i < 400; ++i) alpha->data[i] = 255;
    Draw(100, 100, 0, nullptr, alpha.get());
    EXPECT_EQ(Drawn(), 20 * 5);
    EXPECT_EQ(alpha->data[399], 255);
    EXPECT_GE(ClipScratchCapacity(), kClipScratchInitialSize);
}

// The target mask starts with every bit set, so a bit that the draw clears can be told from one it
// never visited.
TEST_F(DrawBrushTest, SelectMaskRedirectsIntoTheMask) {
    MaskPtr target(AllocMask(200, 150, true));
    SetMaskRect(target.get(), 0, 0, 200, 150, true);
    auto& rs = CurrentRenderTarget();
    rs.renderState = kRenderSelectMask;
    rs.mask = target.get();
    // An alpha picture with MASKVISIBLE: bits become 1 only where alpha is 255.
    AlphaPtr alpha(AllocAlphaChannel(20, 20, true));
    alpha->data[0] = 255;
    alpha->data[1] = 254;
    Draw(0, 0, 0, nullptr, alpha.get());
    EXPECT_TRUE(MaskBit(*target, 0, 0));
    EXPECT_FALSE(MaskBit(*target, 1, 0));
    EXPECT_FALSE(MaskBit(*target, 2, 0));  // alpha 0 clears too
    EXPECT_TRUE(MaskBit(*target, 20, 0));  // outside the rectangle
    // A plain picture with MASKINVISIBLE clears the rectangle.
    rs.maskMode = kMaskInvisible;
    // Covers columns and rows 50 to 69, so (60, 60) is cleared while column 49 keeps its bit.
    Draw(50, 50);
    EXPECT_FALSE(MaskBit(*target, 60, 60));
    EXPECT_TRUE(MaskBit(*target, 49, 60));
    EXPECT_EQ(Drawn(), 0);  // the bitmap is never touched
    // Ignoring the selection draws pixels instead.
    Draw(0, 100, kDrawIgnoreSelection);
    EXPECT_EQ(Drawn(), 400);
}

// The three kinds of picture are run against one target whose contents carry over, so each check
// also shows which older bytes survive. The indices used lie in row 0, where the index equals the
// column.
TEST_F(DrawBrushTest, SelectAlphaChannelByIntensity) {
    AlphaPtr target(AllocAlphaChannel(200, 150, true));
    auto& rs = CurrentRenderTarget();
    rs.renderState = kRenderSelectAlphaChannel;
    rs.alpha = target.get();
    rs.alphaIntensity = kVanillaCopy;
    Draw(0, 0);  // opaque picture, vanilla copy: nothing changes
    for (int i = 0; i < 200 * 150; ++i) ASSERT_EQ(target->data[i], 0);
    rs.alphaIntensity = 80;
    Draw(0, 0);
    EXPECT_EQ(target->data[19], 80);
    EXPECT_EQ(target->data[20], 0);
    // An alpha picture with vanilla copy copies its bytes, zeros included.
    AlphaPtr alpha(AllocAlphaChannel(20, 20, true));
    alpha->data[1] = 33;
    rs.alphaIntensity = kVanillaCopy;
    Draw(0, 0, 0, nullptr, alpha.get());
    // This byte was 80 after the previous draw, so 0 here proves that a zero alpha byte was copied
    // and not skipped.
    EXPECT_EQ(target->data[0], 0);
    EXPECT_EQ(target->data[1], 33);
    // A masked picture writes the intensity where its bits are set.
    MaskPtr m(AllocMask(20, 20, true));
    SetMaskBit(*m, 3, 0, true);
    rs.alphaIntensity = 7;
    Draw(0, 0, 0, m.get());
    EXPECT_EQ(target->data[3], 7);
    // Mask bit 1 is clear, so the 33 left by the alpha picture stays.
    EXPECT_EQ(target->data[1], 33);
}

// The log is compared as a whole, hence the clear before each further draw. A plain sprite draw
// lands in the compose buffer between redraws and presentation, a background draw changes the
// background and then recomposes, and a direct draw presents without any redraw.
TEST_F(DrawBrushTest, SpritesComposeInTheComposeBuffer) {
    compose = test::SolidBitmap(200, 150, 0);
    background = test::SolidBitmap(200, 150, kPaper);
    sprite = true;
    DrawBrush(src.get(), 0, 0, nullptr, 5, 6, 20, 20, 20, 20, 200, 150, 0, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"redraw 1 5,6 20x20", "redraw 2 5,6 20x20",
                                             "present compose 5,6 5,6 20x20"}));
    EXPECT_EQ(Px(*compose, 5, 6), Px(*src, 0, 0));
    EXPECT_EQ(Px(*background, 5, 6), kPaper);

    log.clear();
    DrawBrush(src.get(), 0, 0, nullptr, 0, 0, 20, 20, 20, 20, 200, 150, kDrawToBackground, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"redraw 0 0,0 20x20", "present compose 0,0 0,0 20x20"}));
    EXPECT_EQ(Px(*background, 0, 0), Px(*src, 0, 0));

    log.clear();
    DrawBrush(src.get(), 0, 0, nullptr, 0, 0, 20, 20, 20, 20, 200, 150, kDrawDirect, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"present other 0,0 0,0 20x20"}));
}

// Without sprites or layers, a background draw is presented straight from the background. With
// layers on, the refresh flag asks only for a redraw and a presentation, and the source pixels are
// not used.
TEST_F(DrawBrushTest, DisplayBackgroundAndLayerRefresh) {
    background = test::SolidBitmap(200, 150, kPaper);
    compose = test::SolidBitmap(200, 150, 0);
    DrawBrush(src.get(), 2, 3, nullptr, 10, 10, 5, 5, 20, 20, 200, 150, kDrawToBackground, nullptr, nullptr);
    EXPECT_EQ(Px(*background, 10, 10), Px(*src, 2, 3));
    EXPECT_EQ(log, (std::vector<std::string>{"present background 10,10 10,10 5x5"}));

    log.clear();
    layers = true;
    DrawBrush(src.get(), 0, 0, nullptr, 10, 10, 5, 5, 20, 20, 200, 150, kDrawLayerRefresh, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"redraw 0 10,10 5x5", "present compose 10,10 10,10 5x5"}));
    EXPECT_EQ(Px(*compose, 10, 10), 0u);  // composed by the scene, not drawn
}

}  // namespace
}  // namespace kal
