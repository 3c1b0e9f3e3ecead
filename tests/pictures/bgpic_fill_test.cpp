// Gradient and texture fills.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "imaging/bgpic_fill.h"
#include "imaging/blit.h"
#include "picture_fixture.h"

namespace kal::test {
namespace {

using Picture = BitmapHandle;

// The bitmap is filled over its whole area, so each pixel a test reads was written by DrawGradient
// and not left over from the allocation.
Picture Gradient(int w, int h, uint32_t start, uint32_t end, int angle) {
    Picture p(AllocBitmap(w, h));
    DrawGradient(p.get(), 0, 0, w, h, start, end, angle);
    return p;
}

// Puts one level into all three channels; v must stay within 0 to 255, or it would spill into the
// channel above. 254 gives 0xFEFEFE.
uint32_t Gray(uint32_t v) { return v << 16 | v << 8 | v; }

TEST(DrawGradient, VerticalRowsStepByTheHeight) {
    Picture p = Gradient(3, 256, 0x000000, 0xFFFFFF, 0);
    // The divisor is the height, not the height less one, so the end colour is not reached: row
    // 128 gives 127 and the last row, 255, gives 254.
    for (int j : {0, 1, 2, 128, 255}) EXPECT_EQ(BitmapRow(*p, j)[2], Gray(255u * j / 256)) << j;
    EXPECT_EQ(BitmapRow(*p, 1)[0], 0u);
    EXPECT_EQ(BitmapRow(*p, 255)[0], Gray(254));
}

TEST(DrawGradient, HorizontalColumnsFollowTheWidth) {
    Picture p = Gradient(100, 50, 0x000000, 0xFFFFFF, 90);
    // Progress across the width is counted in steps of the height, here 50 steps over 100 columns,
    // so columns share a level in pairs: column 37 is step 18, and 255 * 18 / 50 gives 91.
    for (int i : {0, 1, 2, 37, 99}) EXPECT_EQ(BitmapRow(*p, 7)[i], Gray(255u * (i / 2) / 50)) << i;
}

TEST(DrawGradient, DirectionsOfTheAngles) {
    // Start colour red, end blue: where each direction begins and ends.
    struct Case {
        int angle;
        int startX, startY, endX, endY;
    } cases[] = {
        {0, 5, 0, 5, 19},    {90, 0, 5, 19, 5},  {180, 5, 19, 5, 0},
        {270, 19, 5, 0, 5},  {-90, 19, 5, 0, 5}, {45, 0, 0, 19, 19},
    };
    for (const Case& c : cases) {
        Picture p = Gradient(20, 20, 0xFF0000, 0x0000FF, c.angle);
        const uint32_t first = BitmapRow(*p, c.startY)[c.startX], last = BitmapRow(*p, c.endY)[c.endX];
        EXPECT_GT(first >> 16, 0xE0u) << c.angle;      // mostly red
        EXPECT_GT(last & 0xFF, 0xE0u) << c.angle;      // mostly blue
    }
    Picture a = Gradient(20, 20, 0xFF0000, 0x0000FF, -90);
    Picture b = Gradient(20, 20, 0xFF0000, 0x0000FF, 270);
    EXPECT_EQ(Pixels(a.get()), Pixels(b.get()));
}

// The gradient's formula pixel by pixel, as a model of the fill.
uint32_t ModelPixel(int W, int H, uint32_t s, uint32_t e, int angle, int i, int j) {
    const double th = angle * 3.14159265358979323846 / 180.0;
    // Sine and cosine are scaled to 255 and cut towards zero, which also removes the tiny
    // floating-point rest at right angles: the cosine part for 90 becomes exactly 0.
    const long long O = static_cast<long long>(std::trunc(255.0 * std::sin(th)));
    const long long R = static_cast<long long>(std::trunc(-255.0 * std::cos(th)));
    // The remainder keeps the sign of the angle, so -45 must be lifted to 315; 725 becomes 5.
    int t = angle % 360;
    if (t < 0) t += 360;
    const bool a = t <= 90 || (t >= 181 && t <= 270);
    // The sign of w gives both terms of D the same sign in every quadrant, so they cannot cancel
    // and D is never zero.
    const long long w = a ? H : -H, A = a ? 0 : H, sg = (t >= 91 && t <= 270) ? -1 : 1;
    const long long Kx = sg == -1 ? H - A : A, Y0 = sg == -1 ? H : 0;
    const long long D = O * W - w * R;
    // v is the step along the gradient, counted in units of H. At angle 0 it reduces to j, at 90
    // to i * H / W.
    const long long v = (Kx * O * W - Y0 * w * R - j * sg * w * R + i * sg * w * O) / D;
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const long long cs = (s >> shift) & 0xFF, ce = (e >> shift) & 0xFF;
        // The difference has to be signed because a channel may fall: green from 0xE0 to 0x20 at
        // step 4 of 9 is 224 - 85 = 139. The mask keeps a channel from spilling into its
        // neighbours.
        out |= static_cast<uint32_t>((cs + v * (ce - cs) / H) & 0xFF) << shift;
    }
    return out;
}

TEST(DrawGradient, MatchesTheFormulaAtEveryAngle) {
    // The angles lie on and beside the quadrant borders, where the signs in the model switch; -45,
    // -200 and 725 need wrapping first.
    for (int angle : {0, 1, 30, 45, 89, 90, 91, 135, 180, 181, 225, 269, 270, 271, 300, 359, 360, -45, -200, 725}) {
        for (auto [W, H] : {std::pair{17, 9}, std::pair{5, 31}}) {
            Picture p = Gradient(W, H, 0x10E080, 0xF02010, angle);
            for (int j = 0; j < H; ++j)
                for (int i = 0; i < W; ++i)
                    ASSERT_EQ(BitmapRow(*p, j)[i], ModelPixel(W, H, 0x10E080, 0xF02010, angle, i, j))
                        << angle << " " << W << "x" << H << " at " << i << "," << j;
        }
    }
}

TEST(DrawGradient, StaysInsideItsRectangle) {
    Picture p(AllocBitmap(10, 10));
    FillRect(p.get(), 0, 0, 10, 10, 0x123456);
    // Equal start and end colours make the angle irrelevant, so only the covered area is tested:
    // columns 2 to 5 and rows 3 to 7.
    DrawGradient(p.get(), 2, 3, 4, 5, 0xFFFFFF, 0xFFFFFF, 33);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 8;
            EXPECT_EQ(BitmapRow(*p, y)[x], inside ? 0xFFFFFFu : 0x123456u) << x << "," << y;
        }
}

TEST(DrawTexture, TilesFromTheCornerAndCutsTheLastRowAndColumn) {
    Picture tile(AllocBitmap(30, 30));
    FillRect(tile.get(), 0, 0, 30, 30, 0x00FF00);
    // The single red pixel marks each tile's origin. Tiles begin at 0, 30, 60 and 90, and the last
    // has only 10 pixels of room, so (99, 99) shows the tile's pixel (9, 9).
    FillRect(tile.get(), 0, 0, 1, 1, 0xFF0000);
    Picture p(AllocBitmap(100, 100));
    FillRect(p.get(), 0, 0, 100, 100, 0);
    DrawTexture(p.get(), 0, 0, 100, 100, tile.get());
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(BitmapRow(*p, i * 30)[j * 30], 0xFF0000u) << i << "," << j;
    EXPECT_EQ(BitmapRow(*p, 99)[99], 0x00FF00u);
    EXPECT_EQ(BitmapRow(*p, 91)[91], 0x00FF00u);
}

}  // namespace
}  // namespace kal::test
