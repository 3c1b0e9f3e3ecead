// RotateBitmap and RotatedExtent: the result size, the direction and the
// mapping, the new mask or alpha channel, smoothing with its edge rule.
#include "imaging/transform/rotate.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

#include "transform_fixtures.h"

namespace kal {
namespace {

using test::BitmapPtr;
using test::OwnedScaled;
using test::Px;

// Multiplying by pi gives rounded angles, so cos 90 comes out near 6e-17 and not 0; several
// expected sizes below depend on that residue.
double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Each half extent is the sum of both half sides projected on that axis, times the factor. For
// 1920 x 1080 by 30 degrees the width is 960 * 0.866 + 540 * 0.5 = 1101.4, then 1102, then 2204;
// the height is 480 + 467.7 = 947.7, then 948, then 1896.
TEST(RotatedExtent, HalfExtentsRoundedUpAndDoubled) {
    struct Case { int32_t w, h; double degrees, s; int64_t rw, rh; };
    // The 10 x 10 quarter turn stays at 10 because 5 + 5 cos 90 adds about 3e-16, less than half
    // the spacing of doubles near 5, and is rounded away. With 10 cos 90 the sum moves to the next
    // double, and rounding up then gives 6 and a side of 12.
    const Case cases[] = {
        {10, 10, 45, 1, 16, 16},      // 7.07 -> 8 -> 16
        {10, 10, 45, 0.5, 8, 8},      // 3.54 -> 4
        {10, 10, 90, 1, 10, 10},
        {10, 20, 90, 1, 20, 12},      // 5 + 10 cos 90 lands just above 5
        {20, 10, 90, 1, 12, 20},
        {10, 20, -90, 1, 20, 12},
        {10, 10, 180, 1, 12, 12},     // sin 180 is not 0 either
        {7, 3, 270, 1, 4, 6},         // integer halves: 3 x 1
        {1, 1, 30, 1, 2, 2},          // at least 1 before doubling
        {1920, 1080, 30, 1, 2204, 1896},
    };
    for (const Case& c : cases) {
        const RotatedSize r = RotatedExtent(c.w, c.h, Radians(c.degrees), c.s);
        EXPECT_EQ(r.width, c.rw) << c.w << "x" << c.h << " by " << c.degrees;
        EXPECT_EQ(r.height, c.rh) << c.w << "x" << c.h << " by " << c.degrees;
    }
}

TEST(RotateBitmap, PositiveAnglesTurnCounterClockwise) {
    // 9 x 9 turned by 90 gives 8 x 8, result (x, y) <- source (8 - y, x):
    // a pixel right of the centre ends up above it.
    BitmapPtr src = test::SolidBitmap(9, 9, 0x000080);
    // The centre is (4, 4), so this pixel lies three columns to its right. Solving 8 - y = 7 and x
    // = 4 puts it at (4, 1), three rows above the centre.
    BitmapRow(*src, 4)[7] = 0xFF0000;
    OwnedScaled out;
    ASSERT_EQ(RotateBitmap(src.get(), nullptr, nullptr, Radians(90), 1, false, &out.s), kOk);
    // The sizes are asserted, not just expected, because the loops below read 8 x 8 pixels
    // whatever the bitmap holds.
    ASSERT_EQ(out.s.bitmap->width, 8);
    ASSERT_EQ(out.s.bitmap->height, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(Px(*out.s.bitmap, x, y), x == 4 && y == 1 ? 0xFF0000u : 0x000080u) << x << "," << y;
}

TEST(RotateBitmap, HalfTurnReflectsThroughTheCentreAndLeavesTheRestTransparent) {
    // 10 x 10 by 180 is 12 x 12; result (x, y) <- source (11 - x, 11 - y).
    BitmapPtr src = test::NumberedBitmap(10, 10);
    OwnedScaled out;
    ASSERT_EQ(RotateBitmap(src.get(), nullptr, nullptr, Radians(180), 1, false, &out.s), kOk);
    // The source has neither mask nor alpha channel, yet the turned rectangle does not fill the
    // result, so a mask has to be made to mark the uncovered pixels.
    ASSERT_NE(out.s.mask, nullptr);
    EXPECT_EQ(out.s.alpha, nullptr);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            // Columns 0 and 1 would come from source columns 11 and 10, past the last column 9,
            // and the same holds for the rows. Column 2 takes column 9 and column 11 takes column
            // 0.
            const bool inside = x >= 2 && y >= 2;
            EXPECT_EQ(MaskBit(*out.s.mask, x, y), inside) << x << "," << y;
            EXPECT_EQ(Px(*out.s.bitmap, x, y), inside ? Px(*src, 11 - x, 11 - y) : 0u) << x << "," << y;
        }
}

TEST(RotateBitmap, NewMaskHasTransparentCorners) {
    BitmapPtr src = test::SolidBitmap(10, 10, 0xFFFFFF);
    OwnedScaled out;
    ASSERT_EQ(RotateBitmap(src.get(), nullptr, nullptr, Radians(45), 1, false, &out.s), kOk);
    ASSERT_EQ(out.s.bitmap->width, 16);
    const Mask& m = *out.s.mask;
    // The square becomes a diamond reaching 7.07 pixels from the centre (8, 8). The corner (15,
    // 15) is the nearest of the four and is still 9.9 away.
    for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}}) EXPECT_FALSE(MaskBit(m, x, y)) << x << "," << y;
    EXPECT_TRUE(MaskBit(m, 8, 8));
    EXPECT_TRUE(MaskBit(m, 8, 2));  // a point of the diamond
    // The source is white all over, so a 0 here shows that uncovered pixels are cleared as well as
    // masked.
    EXPECT_EQ(Px(*out.s.bitmap, 0, 0), 0u);
}

TEST(RotateBitmap, SourceMaskAndAlphaFollowThePixels) {
    BitmapPtr src = test::SolidBitmap(9, 9, 0x123456);
    std::vector<std::string> rows(9, std::string(9, '#'));
    // The mask hole and the odd alpha byte are both put at source (7, 4), which a quarter turn
    // carries to (4, 1).
    rows[4][7] = '.';
    test::MaskPtr mask = test::MaskFromRows(rows);
    std::vector<uint8_t> bytes(81, 200);
    bytes[4 * 9 + 7] = 17;
    test::AlphaPtr alpha = test::AlphaFromBytes(9, 9, bytes);

    OwnedScaled masked, blended;
    ASSERT_EQ(RotateBitmap(src.get(), mask.get(), nullptr, Radians(90), 1, false, &masked.s), kOk);
    ASSERT_EQ(RotateBitmap(src.get(), nullptr, alpha.get(), Radians(90), 1, false, &blended.s), kOk);
    ASSERT_NE(masked.s.mask, nullptr);
    // An alpha channel already expresses transparency, so no mask is made beside it.
    ASSERT_EQ(blended.s.mask, nullptr);
    ASSERT_NE(blended.s.alpha, nullptr);
    // These 64 pixels map to source columns 1 to 8 and rows 0 to 7, all inside the source. The
    // marked pixel is therefore the only one that may differ.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            const bool marked = x == 4 && y == 1;
            EXPECT_EQ(MaskBit(*masked.s.mask, x, y), !marked) << x << "," << y;
            EXPECT_EQ(blended.s.alpha->data[y * 8 + x], marked ? 17 : 200) << x << "," << y;
        }
}

// 2 x 2 turned by 90 with factor 2: result 4 x 4, result (x, y) samples the
// source at (2 - y/2, x/2), so row 3 lies half-way between the columns and
// rows 1 and 2 use the last column (its right neighbour repeats it).
TEST(RotateBitmap, SmoothInterpolatesAndRepeatsTheLastColumn) {
    BitmapPtr src = test::SolidBitmap(2, 2, 0x000000);
    BitmapRow(*src, 0)[1] = BitmapRow(*src, 1)[1] = 0xFFFFFF;
    // The alpha bytes repeat the grey levels of the bitmap, so the low byte of an expected colour
    // is also the expected alpha.
    test::AlphaPtr alpha = test::AlphaFromBytes(2, 2, {0, 255, 0, 255});
    // One colour per result row is enough: both source rows are equal, so the result column, which
    // selects the source row, has no effect. Row 3 samples column 0.5: nearest takes column 0,
    // black, while smoothing gives 255 / 2 rounded down, 0x7F.
    struct Case { bool smooth; uint32_t rowColour[4]; };
    const Case cases[] = {
        {false, {0, 0xFFFFFF, 0xFFFFFF, 0x000000}},
        {true, {0, 0xFFFFFF, 0xFFFFFF, 0x7F7F7F}},
    };
    for (const Case& c : cases) {
        OwnedScaled out;
        ASSERT_EQ(RotateBitmap(src.get(), nullptr, alpha.get(), Radians(90), 2, c.smooth, &out.s), kOk);
        ASSERT_EQ(out.s.bitmap->width, 4);
        ASSERT_EQ(out.s.bitmap->height, 4);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                EXPECT_EQ(Px(*out.s.bitmap, x, y), c.rowColour[y]) << c.smooth << " " << x << "," << y;
                // Row 0 maps to source column 2: outside, transparent.
                EXPECT_EQ(out.s.alpha->data[y * 4 + x], y == 0 ? 0 : c.rowColour[y] & 0xFF) << c.smooth << " " << x << "," << y;
            }
    }
}

TEST(RotateBitmap, SmoothAcceptsOneMoreRingAndTakesItsColourFromTheEdge) {
    for (int32_t format : {kXRGB32, kRGB24, kRGB565}) {
        BitmapPtr pic = format == kXRGB32 ? test::SolidBitmap(11, 7, 0x336699)
                                          : test::DepthBitmap(11, 7, format == kRGB24 ? 3 : 2, format, 0x336699);
        OwnedScaled nearest, smooth;
        ASSERT_EQ(RotateBitmap(pic.get(), nullptr, nullptr, Radians(30), 1, false, &nearest.s), kOk);
        ASSERT_EQ(RotateBitmap(pic.get(), nullptr, nullptr, Radians(30), 1, true, &smooth.s), kOk);
        const Bitmap& b = *smooth.s.bitmap;
        int extra = 0;
        for (int32_t y = 0; y < b.height; ++y)
            for (int32_t x = 0; x < b.width; ++x) {
                const bool n = MaskBit(*nearest.s.mask, x, y), s = MaskBit(*smooth.s.mask, x, y);
                // Smoothing may only add visible pixels; whatever the nearest mode covers must
                // stay covered.
                EXPECT_TRUE(!n || s) << format << " " << x << "," << y;
                extra += s && !n;
                if (s) {
                    // The picture has one colour, so the added pixels must match it exactly.
                    // Mixing in the cleared background at the rim would darken them.
                    EXPECT_EQ(test::Raw(b, x, y), ColorToPixel(0x336699, format)) << format << " " << x << "," << y;
                }
            }
        // Without at least one added pixel the colour check would say nothing about the ring.
        EXPECT_GT(extra, 0) << format;
    }
}

TEST(RotateBitmap, RefusalsAndMemory) {
    BitmapPtr src = test::SolidBitmap(10, 10, 0);
    test::MaskPtr small = test::MaskFromRows({"##", "##"});
    OwnedScaled out;
    EXPECT_EQ(RotateBitmap(nullptr, nullptr, nullptr, 1, 1, false, &out.s), kErrCannotLock);
    EXPECT_EQ(RotateBitmap(src.get(), small.get(), nullptr, 1, 1, false, &out.s), kErrCannotLock);  // mask smaller than the picture
    EXPECT_EQ(RotateBitmap(src.get(), nullptr, nullptr, std::numeric_limits<double>::quiet_NaN(), 1, false, &out.s), kErrCannotLock);
    // The sides would be about 1.4e10 pixels, beyond a 32-bit size, and this is reported as lack
    // of memory.
    EXPECT_EQ(RotateBitmap(src.get(), nullptr, nullptr, 1, 1e9, false, &out.s), kErrOutOfMemory);
    // The same result is passed to all four refused calls, so this one check shows that none of
    // them left a record behind.
    EXPECT_EQ(out.s.bitmap, nullptr);
    EXPECT_EQ(out.s.mask, nullptr);
}

}  // namespace
}  // namespace kal
