#include <gtest/gtest.h>

#include <memory>

#include "imaging/bitmap.h"
#include "imaging/blit.h"
#include "imaging/position.h"
#include "display/backfill.h"

namespace kal {
namespace {

TEST(Backfill, ColourAndGradient) {
    std::vector<uint32_t> px;
    BackfillSpec colour;
    colour.kind = BackfillKind::Color;
    colour.color = 0x123456;
    ASSERT_EQ(FillBackfill(colour, 4, 3, &px), kOk);
    for (uint32_t p : px) EXPECT_EQ(p, 0x123456u);

    BackfillSpec gradient;
    gradient.kind = BackfillKind::Gradient;
    gradient.color = 0x000000;
    gradient.endColor = 0xFFFFFF;
    ASSERT_EQ(FillBackfill(gradient, 2, 256, &px), kOk);
    EXPECT_EQ(px[0], 0u);
    EXPECT_EQ(px[1 * 2], 0u);                  // 255 * 1 / 256 truncates to 0
    EXPECT_EQ(px[128 * 2], 0x7F7F7Fu);
    EXPECT_EQ(px[255 * 2 + 1], 0xFEFEFEu);     // the end colour is never quite reached
    // Falling channels truncate toward zero as well.
    ASSERT_EQ(FillBackfill(BackfillSpec{BackfillKind::Gradient, 0xFF0000, 0x000000}, 1, 3, &px), kOk);
    EXPECT_EQ(px[1], 0xAA0000u);  // 255 + 1 * (-255) / 3
}

TEST(Backfill, TiledAndPlacedBrush) {
    BitmapHandle brush(AllocBitmap(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) BitmapRow(*brush, y)[x] = 0xFF000000u | (y * 3 + x + 1);  // top byte dropped
    std::vector<uint32_t> px;
    BackfillSpec tile;
    tile.kind = BackfillKind::Texture;
    tile.brush = brush.get();
    ASSERT_EQ(FillBackfill(tile, 7, 5, &px), kOk);
    EXPECT_EQ(px[0], 1u);
    EXPECT_EQ(px[3], 1u);           // the next tile
    EXPECT_EQ(px[6], 1u);           // cut last tile
    EXPECT_EQ(px[4 * 7 + 5], 3u);   // row 4 is row 0 of the third tile row
    EXPECT_EQ(px[1 * 7 + 2], 6u);

    Mask* mask = AllocMask(3, 2, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) SetMaskBit(*mask, x, y, x != 1);  // middle column transparent
    BackfillSpec placed;
    placed.kind = BackfillKind::Picture;
    placed.brush = brush.get();
    placed.brushMask = mask;
    placed.color = 0x0000FF;
    placed.pictureX = kPosRight - 1;  // one pixel in from the right
    placed.pictureY = kPosCenter;
    ASSERT_EQ(FillBackfill(placed, 8, 6, &px), kOk);
    // x = 8 - 3 - 1 = 4, y = (6 - 2) / 2 = 2
    EXPECT_EQ(px[2 * 8 + 4], 1u);
    EXPECT_EQ(px[2 * 8 + 5], 0x0000FFu);  // through the mask
    EXPECT_EQ(px[3 * 8 + 6], 6u);
    EXPECT_EQ(px[0], 0x0000FFu);
    placed.color = -1;
    placed.pictureX = -2;  // a literal position, cut at the left edge
    placed.pictureY = 0;
    ASSERT_EQ(FillBackfill(placed, 8, 6, &px), kOk);
    EXPECT_EQ(px[0], 3u);
    EXPECT_EQ(px[7], 0u);  // black background
    FreeMask(mask);

    BackfillSpec missing;
    missing.kind = BackfillKind::Texture;
    EXPECT_EQ(FillBackfill(missing, 4, 4, &px), kErrBrushNotFound);
}

}  // namespace
}  // namespace kal
