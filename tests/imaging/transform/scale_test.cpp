// ScaleBitmap: the sampling and interpolation rules against a per-pixel
// model of them, every depth, masks and alpha channels, given destinations,
// and the failure paths.
#include "imaging/transform/scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "transform_fixtures.h"

namespace kal {
namespace {

using test::BitmapPtr;
using test::OwnedScaled;
using test::Px;

// The rules as stated, one destination pixel at a time, on any codec.
struct Model {
    // The source rectangle's corner and size, then the destination size. Positions are relative to
    // that corner, which is added only when a pixel is read.
    int32_t sx, sy, sw, sh, dw, dh;
    bool smooth;

    // Gives a 16.16 position relative to the rectangle. The step is truncated first and then
    // multiplied by i, so its rounding error grows along the row as it does when a step is added
    // repeatedly. Smooth mode spreads one column less: 2 to 4 has the step 16384 and ends at 0.75,
    // and a source of one column has the step 0.
    int64_t Pos(int32_t i, int32_t srcSize, int32_t dstSize) const {
        const int64_t span = smooth ? srcSize - 1 : srcSize;
        return i * (span * 65536 / dstSize);
    }
    // The shift rounds toward minus infinity, where a division would round toward zero. From 255
    // to 0 at one half, -127.5 becomes -128 and the result is 127, not 128.
    static int32_t Lerp(int32_t a, int32_t b, int64_t f) { return a + static_cast<int32_t>(((b - a) * f) >> 16); }

    // Returns the raw stored value for destination pixel (i, j), so results can be compared bit
    // for bit in the bitmap's own format.
    uint32_t Pixel(const Bitmap& src, int32_t i, int32_t j) const {
        const int64_t px = Pos(i, sw, dw), py = Pos(j, sh, dh);
        const int32_t c = static_cast<int32_t>(px >> 16), r = static_cast<int32_t>(py >> 16);
        uint32_t out = 0;
        // The codec's type depends on the bitmap's layout, so the work is done in a generic lambda
        // and the result leaves through out.
        WithCodec(src, [&](const auto& codec) {
            auto at = [&](int32_t x, int32_t y) {
                return codec.Split(codec.Load(RowBytes(src, sy + y) + (sx + x) * src.bytesPerPixel));
            };
            if (!smooth) {
                // Nearest mode copies the stored word without splitting it into channels, so bits
                // that belong to no channel would be kept too.
                out = codec.Load(RowBytes(src, sy + r) + (sx + c) * src.bytesPerPixel);
                return;
            }
            // Neighbours are limited to the rectangle, not to the bitmap. Otherwise the last
            // column would mix in pixels next to the rectangle that the caller did not select.
            const int32_t c1 = std::min(c + 1, sw - 1), r1 = std::min(r + 1, sh - 1);
            const int64_t fx = px & 0xFFFF, fy = py & 0xFFFF;
            const Channels p00 = at(c, r), p10 = at(c1, r), p01 = at(c, r1), p11 = at(c1, r1);
            auto ch = [&](int32_t Channels::*m) {
                // Rows are interpolated first and then the two results vertically. The order
                // matters because each step rounds down: with 0, 1 above 2, 1 and both fractions
                // one half, rows first give 0 and 1, then 0, but columns first give 1 and 1, then
                // 1.
                return Lerp(Lerp(p00.*m, p10.*m, fx), Lerp(p01.*m, p11.*m, fx), fy);
            };
            out = codec.Join({ch(&Channels::r), ch(&Channels::g), ch(&Channels::b)});
        });
        return out;
    }
};

// The fixed seed makes the picture the same on each run, so a reported mismatch can be reproduced.
BitmapPtr RandomBitmap(int32_t w, int32_t h, int32_t bpp, int32_t format, uint32_t seed) {
    BitmapPtr b = test::DepthBitmap(w, h, bpp, format);
    std::mt19937 rng(seed);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) test::SetColour(*b, x, y, rng() & 0xFFFFFF);
    return b;
}

// The smooth step is 65536 / 4 = 16384, so column 1 is 255 * 16384 >> 16 = 63, or 0x3F. White is
// never reached, since the last column stands at 0.75.
TEST(ScaleBitmap, TwoColumnsToFour) {
    BitmapPtr src = test::SolidBitmap(2, 1, 0x000000);
    BitmapRow(*src, 0)[1] = 0xFFFFFF;
    struct Case { bool smooth; uint32_t expected[4]; };
    const Case cases[] = {
        {false, {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF}},  // source columns 0, 0, 1, 1
        {true, {0x000000, 0x3F3F3F, 0x7F7F7F, 0xBFBFBF}},   // 0, 0.25, 0.5, 0.75 of the way
    };
    for (const Case& c : cases) {
        OwnedScaled out;
        // The rectangle is passed in two parts: its corner comes before the destination bitmap,
        // its size after it, followed by the destination size.
        ASSERT_EQ(ScaleBitmap(src.get(), nullptr, nullptr, 0, 0, nullptr, 2, 1, 4, 1, c.smooth, &out.s), kOk);
        ASSERT_NE(out.s.bitmap, nullptr);
        EXPECT_EQ(out.s.mask, nullptr);
        EXPECT_EQ(out.s.alpha, nullptr);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Px(*out.s.bitmap, i, 0), c.expected[i]) << "smooth " << c.smooth << " column " << i;
    }
}

// Every depth and layout, up and down, through the same model; the order of
// sizes makes the kept tables shrink and grow between calls.
TEST(ScaleBitmap, FollowsTheRulesAtEveryDepth) {
    struct Format { int32_t bpp, format; };
    const Format formats[] = {{4, kXRGB32}, {4, kRGBX32}, {4, kBGRX32}, {3, kRGB24}, {3, kBGR24},
                              {2, kRGB565}, {2, kBGR555Swapped}};
    struct Size { int32_t sw, sh, dw, dh; };
    // The list includes single rows and columns, where the smooth step is 0, and a reduction to
    // one pixel. Equal sizes are not a plain copy in smooth mode: 2 to 2 has the step 32768, so
    // the second pixel lies half-way between the columns.
    const Size sizes[] = {{37, 23, 300, 170}, {7, 5, 3, 9}, {1, 1, 5, 3}, {1, 4, 6, 2}, {5, 1, 2, 7},
                          {64, 33, 17, 70}, {2, 2, 2, 2}, {300, 20, 301, 19}, {9, 9, 1, 1}};
    uint32_t seed = 1;
    for (const Format& f : formats) {
        for (const Size& s : sizes) {
            // The rectangle starts at (2, 1) in a source 3 columns and 2 rows larger, so random
            // pixels surround it on all four sides and a read outside it changes the result.
            BitmapPtr src = RandomBitmap(s.sw + 3, s.sh + 2, f.bpp, f.format, seed++);
            for (bool smooth : {false, true}) {
                const Model m{2, 1, s.sw, s.sh, s.dw, s.dh, smooth};
                OwnedScaled out;
                ASSERT_EQ(ScaleBitmap(src.get(), nullptr, nullptr, 2, 1, nullptr, s.sw, s.sh, s.dw, s.dh, smooth, &out.s), kOk);
                ASSERT_EQ(out.s.bitmap->bytesPerPixel, f.bpp);
                ASSERT_EQ(out.s.bitmap->pixelFormat, f.format);
                // Counts the mismatches of one picture and reports only the first two, so that a
                // broken format does not flood the log.
                int bad = 0;
                for (int32_t j = 0; j < s.dh; ++j)
                    for (int32_t i = 0; i < s.dw; ++i)
                        if (test::Raw(*out.s.bitmap, i, j) != m.Pixel(*src, i, j) && ++bad < 3)
                            ADD_FAILURE() << "format " << f.format << " " << s.sw << "x" << s.sh << "->" << s.dw << "x"
                                          << s.dh << " smooth " << smooth << " at " << i << "," << j;
            }
        }
    }
}

TEST(ScaleBitmap, SixteenBitPixelsInterpolatePerChannelOf565) {
    for (int32_t format : {kRGB565, kRGB555, kBGR565Swapped}) {
        BitmapPtr src = test::DepthBitmap(2, 1, 2, format, 0x000000);
        test::SetColour(*src, 1, 0, 0xFFFFFF);
        OwnedScaled out;
        ASSERT_EQ(ScaleBitmap(src.get(), nullptr, nullptr, 0, 0, nullptr, 2, 1, 4, 1, true, &out.s), kOk);
        // A quarter of the way: 31 -> 7 in the 5-bit channels, 63 -> 15 in
        // the 6-bit green (a 5-bit green is held as 62 and comes back as 7).
        const uint32_t quarter = format == kRGB555 ? (7u << 10 | 7u << 5 | 7u) : (7u << 11 | 15u << 5 | 7u);
        // The swapped format stores its two bytes exchanged: 0x39E7 becomes 0xE739. Its reversed
        // channel order needs no handling here, because red and blue are both 7.
        const uint32_t stored = format == kBGR565Swapped ? ((quarter & 0xFF) << 8 | quarter >> 8) : quarter;
        EXPECT_EQ(test::Raw(*out.s.bitmap, 1, 0), stored) << format;
        EXPECT_EQ(test::Raw(*out.s.bitmap, 0, 0), 0u);
    }
}

// Positions past 65535 columns do not fit a packed 16.16 word.
TEST(ScaleBitmap, SourcesWiderThanSixteenBits) {
    BitmapPtr src = test::NumberedBitmap(70000, 1);
    OwnedScaled out;
    ASSERT_EQ(ScaleBitmap(src.get(), nullptr, nullptr, 0, 0, nullptr, 70000, 1, 3, 1, false, &out.s), kOk);
    // The columns read are 0, 23333 and 46666. The span 70000 * 65536 = 4587520000 exceeds 32
    // bits, so a step computed in 32 bits would wrap and pick other columns.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Px(*out.s.bitmap, i, 0), Px(*src, (70000 * i) / 3, 0));
}

TEST(ScaleBitmap, MaskIsSampledAndAlphaInterpolated) {
    BitmapPtr src = test::SolidBitmap(2, 2, 0x102030);
    test::MaskPtr mask = test::MaskFromRows({"#.", ".#"});
    test::AlphaPtr alpha = test::AlphaFromBytes(2, 2, {0, 255, 255, 0});
    // Mask bits are never blended. In smooth mode the integer parts of all four positions are 0,
    // so the whole result copies the visible bit at (0, 0), while the alpha bytes rise by quarters
    // of 255, rounded down.
    struct Case { bool smooth; std::vector<std::string> mask; std::vector<uint8_t> alphaRow0; };
    const Case cases[] = {
        {false, {"##..", "##..", "..##", "..##"}, {0, 0, 255, 255}},
        // Smooth steps sample integer positions 0, 0.25, 0.5, 0.75: all in column 0 and row 0.
        {true, {"####", "####", "####", "####"}, {0, 63, 127, 191}},
    };
    for (const Case& c : cases) {
        OwnedScaled withMask, withAlpha;
        ASSERT_EQ(ScaleBitmap(src.get(), mask.get(), nullptr, 0, 0, nullptr, 2, 2, 4, 4, c.smooth, &withMask.s), kOk);
        ASSERT_NE(withMask.s.mask, nullptr);
        EXPECT_EQ(withMask.s.alpha, nullptr);
        EXPECT_EQ(test::RowsOf(*withMask.s.mask), c.mask) << c.smooth;
        ASSERT_EQ(ScaleBitmap(src.get(), nullptr, alpha.get(), 0, 0, nullptr, 2, 2, 4, 4, c.smooth, &withAlpha.s), kOk);
        ASSERT_NE(withAlpha.s.alpha, nullptr);
        EXPECT_EQ(withAlpha.s.mask, nullptr);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(withAlpha.s.alpha->data[i], c.alphaRow0[i]) << c.smooth << " " << i;
    }
}

TEST(ScaleBitmap, MaskRowsOfManyBytes) {
    // 13 columns doubled: bits cross byte boundaries of both masks.
    BitmapPtr src = test::SolidBitmap(13, 1, 0);
    test::MaskPtr mask = test::MaskFromRows({"#.##...#.#..#"});
    OwnedScaled out;
    ASSERT_EQ(ScaleBitmap(src.get(), mask.get(), nullptr, 0, 0, nullptr, 13, 1, 26, 1, false, &out.s), kOk);
    // Each source sign appears twice. The 13 source bits take two bytes and the 26 result bits
    // take four.
    EXPECT_EQ(test::RowsOf(*out.s.mask), std::vector<std::string>{"##..####......##..##....##"});
}

TEST(ScaleBitmap, IntoAGivenDestinationWritesOnlyPixelsThatFit) {
    BitmapPtr src = test::NumberedBitmap(4, 4);
    // The mask is wholly transparent, yet the pixels below are expected to be written: with a
    // given destination it neither suppresses pixels nor yields a scaled mask.
    test::MaskPtr mask = test::MaskFromRows({"....", "....", "....", "...."});
    struct Case { int32_t dstSize, dw, dh; };
    // The first case cuts a 4 x 4 result to a 3 x 3 destination; the second leaves part of a 5 x 5
    // destination untouched.
    const Case cases[] = {{3, 4, 4}, {5, 2, 3}};
    for (const Case& c : cases) {
        BitmapPtr dst = test::SolidBitmap(c.dstSize, c.dstSize, 0xABCDEF);
        OwnedScaled out;
        ASSERT_EQ(ScaleBitmap(src.get(), mask.get(), nullptr, 1, 1, dst.get(), 2, 2, c.dw, c.dh, false, &out.s), kOk);
        // The destination stays with the caller and is not handed back, so it does not get a
        // second owner through the result.
        EXPECT_EQ(out.s.bitmap, nullptr);
        EXPECT_EQ(out.s.mask, nullptr);
        const Model m{1, 1, 2, 2, c.dw, c.dh, false};
        for (int32_t y = 0; y < c.dstSize; ++y)
            for (int32_t x = 0; x < c.dstSize; ++x) {
                const bool written = x < c.dw && y < c.dh;
                EXPECT_EQ(Px(*dst, x, y), written ? m.Pixel(*src, x, y) : 0xABCDEFu) << x << "," << y;
            }
    }
}

TEST(ScaleBitmap, RefusesWhatItCannotScale) {
    BitmapPtr src = test::NumberedBitmap(4, 4);
    BitmapPtr other = test::DepthBitmap(4, 4, 3, kRGB24);
    // Each copy of the record has one field spoilt, so a refusal can be traced to that field.
    Bitmap noPixels = *src;
    noPixels.pixels = nullptr;
    Bitmap oddDepth = *src;
    oddDepth.bytesPerPixel = 1;
    struct Case { const char* what; const Bitmap* src; int32_t sx, sw; Bitmap* dst; int32_t dw; ErrorCode expected; };
    // Rectangles are half-open: one starting at column 4 of 4, or covering -3 to -1, shares no
    // column with the source. An empty destination counts as success with nothing made. The last
    // width needs 2147480000 bytes a row, which still fits 32 bits, so it is the total size that
    // cannot be had.
    const Case cases[] = {
        {"null source", nullptr, 0, 4, nullptr, 4, kErrCannotLock},
        {"no pixels", &noPixels, 0, 4, nullptr, 4, kErrCannotLock},
        {"depth 1", &oddDepth, 0, 4, nullptr, 4, kErrCannotLock},
        {"destination of another depth", src.get(), 0, 4, other.get(), 4, kErrCannotLock},
        {"rectangle right of the source", src.get(), 4, 2, nullptr, 4, kErrWrongUsage},
        {"rectangle left of the source", src.get(), -3, 3, nullptr, 4, kErrWrongUsage},
        {"zero width", src.get(), 0, 4, nullptr, 0, kOk},
        {"negative width", src.get(), 0, 4, nullptr, -5, kOk},
        {"more than memory holds", src.get(), 0, 4, nullptr, 536870000, kErrOutOfMemory},
    };
    for (const Case& c : cases) {
        OwnedScaled out;
        // Every case asks for 2000000000 rows, so a wrong argument has to be recognised before
        // memory is requested, or the error would be a different one.
        EXPECT_EQ(ScaleBitmap(c.src, nullptr, nullptr, c.sx, 0, c.dst, c.sw, 4, c.dw, 2000000000, false, &out.s), c.expected) << c.what;
        EXPECT_EQ(out.s.bitmap, nullptr) << c.what;
    }
}

TEST(ScaleBitmap, RectanglePartlyOutsideIsCut) {
    BitmapPtr src = test::NumberedBitmap(4, 4);
    OwnedScaled cut, inside;
    // Columns -2 to 1 are cut to 0 and 1, and rows 1 to 9 to 1 to 3. What remains is stretched
    // over the full 5 x 5 result; no gap is left for the part cut off.
    ASSERT_EQ(ScaleBitmap(src.get(), nullptr, nullptr, -2, 1, nullptr, 4, 9, 5, 5, false, &cut.s), kOk);
    ASSERT_EQ(ScaleBitmap(src.get(), nullptr, nullptr, 0, 1, nullptr, 2, 3, 5, 5, false, &inside.s), kOk);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(Px(*cut.s.bitmap, x, y), Px(*inside.s.bitmap, x, y));
}

TEST(ScaleBitmap, TablesCanBeReleasedAndMadeAgain) {
    BitmapPtr src = test::NumberedBitmap(3, 3);
    ReleaseScaleTables();
    OwnedScaled out;
    ASSERT_EQ(ScaleBitmap(src.get(), nullptr, nullptr, 0, 0, nullptr, 3, 3, 6, 6, true, &out.s), kOk);
    const Model m{0, 0, 3, 3, 6, 6, true};
    // Column 5 lies at 5 * 21845 = 109225, that is column 1 plus a fraction of 43689, so this
    // pixel needs both the index and the fraction of the rebuilt tables.
    EXPECT_EQ(Px(*out.s.bitmap, 5, 5), m.Pixel(*src, 5, 5));
    ReleaseScaleTables();
}

}  // namespace
}  // namespace kal
