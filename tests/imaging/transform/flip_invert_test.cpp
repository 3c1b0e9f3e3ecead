// Flips of bitmaps, masks and alpha channels, and mask and alpha inversion.
#include "imaging/transform/flip_invert.h"

#include <gtest/gtest.h>

#include "transform_fixtures.h"

namespace kal {
namespace {

using test::BitmapPtr;
using test::Px;

// Flips and inverts small pictures and compares every pixel, mask bit and alpha byte with the
// place it should have come from. The three kinds of record get the same flip in the same pass,
// because a brush whose bitmap turned without its mask or alpha would show the wrong parts. Sizes
// are chosen to end inside a mask byte, and one alpha channel has bytes between its rows, so that
// writes outside the picture show.
TEST(FlipRecords, BitmapMaskAndAlphaMoveTogether) {
    // 11 wide (mask rows end inside a byte), 3 high (a middle row).
    const std::vector<std::string> rows = {"#..#.##...#", ".#.........", "##.......#."};
    for (bool horizontal : {true, false}) {
        BitmapPtr b = test::NumberedBitmap(11, 3);
        BitmapPtr original = test::NumberedBitmap(11, 3);
        test::MaskPtr m = test::MaskFromRows(rows);
        std::vector<uint8_t> bytes(33);
        // The values run from 0 to 32 x 7 = 224, so they fit a byte and no two are equal; a byte
        // in the wrong place is always noticed.
        for (int i = 0; i < 33; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
        test::AlphaPtr a = test::AlphaFromBytes(11, 3, bytes);
        ASSERT_EQ(FlipBitmap(b.get(), horizontal), kOk);
        FlipMask(m.get(), horizontal);
        FlipAlphaChannel(a.get(), horizontal);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 11; ++x) {
                // (fx, fy) is where the pixel now at (x, y) must have come from: with a horizontal
                // flip column 0 holds old column 10, and with a vertical one row 0 holds old row
                // 2.
                const int32_t fx = horizontal ? 10 - x : x, fy = horizontal ? y : 2 - y;
                EXPECT_EQ(Px(*b, x, y), Px(*original, fx, fy)) << horizontal << " " << x << "," << y;
                EXPECT_EQ(MaskBit(*m, x, y), rows[fy][fx] == '#') << horizontal << " " << x << "," << y;
                EXPECT_EQ(a->data[y * 11 + x], bytes[fy * 11 + fx]) << horizontal << " " << x << "," << y;
            }
        // The five spare bits of each mask row stay clear.
        for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(m->data[y * m->bytesPerRow + 1] & 0x1F, 0) << y;
    }
}

TEST(FlipRecords, PixelsOfEveryDepthStayWhole) {
    for (auto [bpp, format] : {std::pair{3, kRGB24}, {2, kRGB565}}) {
        BitmapPtr b = test::DepthBitmap(3, 2, bpp, format);
        for (int32_t x = 0; x < 3; ++x) test::SetRaw(*b, x, 0, 0x0A0B0C + x), test::SetRaw(*b, x, 1, 0x1234 + x);
        ASSERT_EQ(FlipBitmap(b.get(), true), kOk);
        // A 16-bit pixel keeps only the low half of the values written above, so 0x0A0B0C + 2 is
        // read back as 0x0B0E.
        const uint32_t keep = bpp == 3 ? 0xFFFFFF : 0xFFFF;
        EXPECT_EQ(test::Raw(*b, 0, 0), (0x0A0B0C + 2) & keep);
        EXPECT_EQ(test::Raw(*b, 2, 0), 0x0A0B0Cu & keep);
        EXPECT_EQ(test::Raw(*b, 1, 1), 0x1235u);
        ASSERT_EQ(FlipBitmap(b.get(), false), kOk);
        EXPECT_EQ(test::Raw(*b, 0, 1), (0x0A0B0C + 2) & keep);
        // This flip starts from the result of the horizontal one: row 1 was already mirrored, so
        // its first pixel, now in row 0, is 0x1234 + 2.
        EXPECT_EQ(test::Raw(*b, 0, 0), 0x1236u);
    }
    EXPECT_EQ(FlipBitmap(nullptr, true), kErrCannotLock);
}

TEST(InvertRecords, MaskTwiceIsTheMask) {
    test::MaskPtr m = test::MaskFromRows({"#.#.#.#.#", "........."});
    // Whole row bytes are saved, so the spare bits after the ninth column are compared as well as
    // the drawn ones.
    const std::vector<uint8_t> before(m->data, m->data + 2 * m->bytesPerRow);
    InvertMaskBits(m.get());
    EXPECT_EQ(test::RowsOf(*m), (std::vector<std::string>{".#.#.#.#.", "#########"}));
    InvertMaskBits(m.get());
    EXPECT_EQ(std::vector<uint8_t>(m->data, m->data + 2 * m->bytesPerRow), before);
}

TEST(InvertRecords, AlphaBytesAndOnlyThoseOfTheChannel) {
    // A borrowed channel inside a wider store: bytes between rows stay.
    std::vector<uint8_t> store = {0, 1, 254, 99, 128, 255, 7, 99};
    // Three columns, two rows and four bytes from row to row leave the two bytes of 99 outside the
    // channel. The channel works directly on the vector's memory, so the vector must outlive it.
    AlphaChannel* a = WrapAlphaChannel(store.data(), 3, 2, 4);
    InvertAlphaBytes(a);
    EXPECT_EQ(store, (std::vector<uint8_t>{255, 254, 1, 99, 127, 0, 248, 99}));
    FreeAlphaChannel(a);
}

}  // namespace
}  // namespace kal
