/*
 * Checks the picture records (bitmaps, one-bit masks, alpha channels) and the helpers that convert
 * between them, packed pixel arrays and single pixels. Tests create records through the
 * allocators, change them through the accessors or directly in their bytes, and compare exact
 * values, so row sizes, bit order and the top byte of a pixel word are pinned down. Smart handles
 * own the records; where a test manages memory by hand, the point is who has to free it.
 */
#include "imaging/bitmap.h"

#include <gtest/gtest.h>

#include "imaging/blit.h"
#include "imaging/color.h"
#include "runtime/memory.h"
#include "test_pictures.h"

namespace kal {
namespace {

using test::AlphaPtr;
using test::BitmapPtr;
using test::MaskPtr;

TEST(BitmapRecords, AllocatedBitmapIsXrgb32WithSpareRow) {
    BitmapPtr b(AllocBitmap(7, 3));
    ASSERT_TRUE(b);
    // Seven pixels of four bytes, with no padding at the end of the row.
    EXPECT_EQ(b->bytesPerRow, 28);
    EXPECT_EQ(b->bytesPerPixel, 4);
    EXPECT_EQ(b->pixelFormat, kXRGB32);
    // The spare row past the picture is writable (the sanitizer build checks).
    for (int x = 0; x < 7; ++x) BitmapRow(*b, 3)[x] = 1;
    BitmapInfo info;
    ASSERT_TRUE(DescribeBitmap(b.get(), &info));
    EXPECT_EQ(info.pixelsPerRow, 7);
    // A null record is reported as a failure and not read.
    EXPECT_FALSE(DescribeBitmap(nullptr, &info));
}

TEST(BitmapRecords, ImpossibleSizesAreRefused) {
    struct Case { int32_t w, h; };
    for (Case c : {Case{0, 5}, Case{5, 0}, Case{-1, 5}, Case{5, -3}}) {
        EXPECT_EQ(AllocBitmap(c.w, c.h), nullptr) << c.w << "x" << c.h;
        EXPECT_EQ(AllocMask(c.w, c.h, true), nullptr) << c.w << "x" << c.h;
        EXPECT_EQ(AllocAlphaChannel(c.w, c.h, true), nullptr) << c.w << "x" << c.h;
    }
    // Row bytes that overflow 32 bits, and stores larger than memory.
    EXPECT_EQ(AllocBitmap(INT32_MAX, 2), nullptr);
    EXPECT_EQ(AllocBitmap(1 << 30, 1 << 30), nullptr);
}

// A row takes width / 8 + 1 bytes, so width 7 needs one byte, but width 8 already gets two,
// although its bits would fit in one.
TEST(BitmapRecords, MaskRowsAlwaysHaveASpareByte) {
    struct Case { int32_t width, bytesPerRow; };
    for (Case c : {Case{1, 1}, Case{7, 1}, Case{8, 2}, Case{9, 2}, Case{16, 3}, Case{17, 3}}) {
        MaskPtr m(AllocMask(c.width, 2, true));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->bytesPerRow, c.bytesPerRow) << c.width;
        // The rows start out cleared, the spare bytes included.
        for (int i = 0; i < m->bytesPerRow * 2; ++i) EXPECT_EQ(m->data[i], 0);
    }
}

TEST(BitmapRecords, MaskBitOrderIsMostSignificantFirst) {
    MaskPtr m(AllocMask(12, 1, true));
    SetMaskBit(*m, 0, 0, true);
    // Pixel 9 is bit 1 of byte 1, counted from the left: 0x80 >> 1 = 0x40.
    SetMaskBit(*m, 9, 0, true);
    EXPECT_EQ(m->data[0], 0x80);
    EXPECT_EQ(m->data[1], 0x40);
    SetMaskBit(*m, 0, 0, false);
    EXPECT_EQ(m->data[0], 0x00);
    EXPECT_TRUE(MaskBit(*m, 9, 0));
}

TEST(BitmapRecords, BorrowedAlphaLeavesItsBytes) {
    auto* bytes = static_cast<uint8_t*>(AllocRaw(16));
    // Wrapping only points the record at the caller's 16 bytes; freeing the record leaves them, so
    // the test has to release them itself.
    AlphaChannel* a = WrapAlphaChannel(bytes, 4, 4, 4);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->borrowed);
    FreeAlphaChannel(a);
    bytes[15] = 1;  // still ours: a use after free here would be reported
    FreeMem(bytes);
}

TEST(ColorToPixel, EveryFormat) {
    const uint32_t rgb = 0x12A4F8;  // R 0x12, G 0xA4, B 0xF8
    // The low bits are cut off, not rounded: R 2, G 20 in five bits or 41 in six, B 31.
    const uint32_t r5 = 0x12 >> 3, g5 = 0xA4 >> 3, g6 = 0xA4 >> 2, b5 = 0xF8 >> 3;
    // Exchanges the two bytes of a 16-bit pixel. RGB565 gives (2 << 11) | (41 << 5) | 31 = 0x153F,
    // and its swapped form is 0x3F15.
    auto swap = [](uint32_t v) { return ((v & 0xFF) << 8) | (v >> 8); };
    struct Case { int32_t format; uint32_t expected; };
    const Case cases[] = {
        {kRGB555, (r5 << 10) | (g5 << 5) | b5},
        {kBGR555, (b5 << 10) | (g5 << 5) | r5},
        {kRGB555Swapped, swap((r5 << 10) | (g5 << 5) | b5)},
        {kBGR555Swapped, swap((b5 << 10) | (g5 << 5) | r5)},
        {kRGB565, (r5 << 11) | (g6 << 5) | b5},
        {kBGR565, (b5 << 11) | (g6 << 5) | r5},
        {kRGB565Swapped, swap((r5 << 11) | (g6 << 5) | b5)},
        {kBGR565Swapped, swap((b5 << 11) | (g6 << 5) | r5)},
        {kRGB24, 0x12A4F8},
        {kBGR24, 0xF8A412},
        {kXRGB32, 0x12A4F8},
        {kBGRX32, 0xF8A41200},
        {kRGBX32, 0x12A4F800},
        {13, 0},
        {-1, 0},
    };
    // Format numbers outside the known ones, here 13 and -1, give pixel 0.
    for (const Case& c : cases) EXPECT_EQ(ColorToPixel(rgb, c.format), c.expected) << c.format;
    // The transparency byte of a script colour never reaches a pixel.
    EXPECT_EQ(ColorToPixel(0x7F12A4F8u, kXRGB32), 0x12A4F8u);
    EXPECT_EQ(RgbToBgr(0x123456), 0x563412u);
}

TEST(PackedPixels, BitmapFromPixelsBuildsMaskFromUnconvertedColour) {
    const uint32_t px[6] = {0xFF00FF, 0x000001, 0x01FF00FF, 0xFF00FF, 0, 0xFF00FF};
    BitmapPtr b;
    MaskPtr m;
    ASSERT_EQ(BitmapFromPixels(px, 0xFF00FF, 3, 2, &b, &m), kOk);
    ASSERT_TRUE(b);
    ASSERT_TRUE(m);
    // The top byte is copied unchanged and takes part in the comparison.
    EXPECT_EQ(test::Px(*b, 2, 0), 0x01FF00FFu);
    // A set bit means visible. Pixel 2 differs from the transparent colour only in its top byte
    // and so stays visible.
    const bool expected[6] = {false, true, true, false, true, false};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(MaskBit(*m, i % 3, i / 3), expected[i]) << i;

    // No mask without a colour, and a handle that held one is emptied.
    BitmapPtr b2;
    // Starts with a mask in the handle, so that the null seen after the call proves the old one
    // was dropped.
    MaskPtr m2(AllocMask(1, 1, true));
    ASSERT_EQ(BitmapFromPixels(px, -1, 3, 2, &b2, &m2), kOk);
    EXPECT_TRUE(b2);
    EXPECT_EQ(m2.get(), nullptr);
    // Width 0 fails in the allocation. b2 still holds the picture of the call before, and the
    // failure must empty it.
    EXPECT_EQ(BitmapFromPixels(px, -1, 0, 2, &b2, &m2), kErrOutOfMemory);
    EXPECT_EQ(b2.get(), nullptr);
}

TEST(PackedPixels, PixelsFromBitmapCopiesTopLeft) {
    BitmapPtr b = test::NumberedBitmap(5, 4);
    // The result is packed to the requested width: row y starts at y * 2, not at y * 5 as in the
    // picture.
    const MemBuffer<uint32_t> p = PixelsFromBitmap(b.get(), 2, 3);
    ASSERT_TRUE(p);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(p[y * 2 + x], test::Px(*b, x, y));
}

TEST(PackedPixels, MaskFromColorComparesWholeWords) {
    BitmapPtr b = test::SolidBitmap(10, 2, 0x00AFC0DE);
    BitmapRow(*b, 0)[3] = 0x01AFC0DE;  // differs only in the top byte
    // Column 9 falls into the second byte of the mask row, so the step from one mask byte to the
    // next is covered too.
    BitmapRow(*b, 1)[9] = 0x000000;
    MaskPtr m(MaskFromColor(b.get(), 10, 2, 0xAFC0DE));
    ASSERT_TRUE(m);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(MaskBit(*m, x, y), (x == 3 && y == 0) || (x == 9 && y == 1)) << x << "," << y;
}

TEST(PixelAccess, PlotAndReadStayInside) {
    BitmapPtr b = test::SolidBitmap(4, 4, 0);
    // The top byte 0xFF of the colour does not come back from the read below.
    PlotPixel(b.get(), 3, 3, 0xFF123456);
    EXPECT_EQ(ReadPixel(b.get(), 3, 3), 0x123456u);
    // Without a bounds check, x = 4 in row 0 would land on the first pixel of row 1, and x = -1 in
    // front of the picture.
    PlotPixel(b.get(), 4, 0, 1);
    PlotPixel(b.get(), -1, 0, 1);
    EXPECT_EQ(ReadPixel(b.get(), 4, 0), 0u);
    MaskPtr m(AllocMask(4, 4, true));
    PlotMaskPixel(m.get(), 2, 1, true);
    PlotMaskPixel(m.get(), 9, 9, true);
    EXPECT_TRUE(ReadMaskPixel(m.get(), 2, 1));
    // Reading outside the mask gives false, as reading outside a bitmap gives 0.
    EXPECT_FALSE(ReadMaskPixel(m.get(), 9, 9));
}

}  // namespace
}  // namespace kal
