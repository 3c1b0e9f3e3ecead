/*
 * Checks the rectangle operations on alpha channels, with one byte per pixel, and on masks, with
 * one bit per pixel and the leftmost pixel in the highest bit. The buffers are small enough for
 * each expected byte to be worked out by hand. Several tests fill the target first, so that
 * writing a zero can be told from writing nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "imaging/blit.h"
#include "test_pictures.h"

namespace kal {
namespace {

using test::AlphaPtr;
using test::MaskPtr;

// s is the source byte, t the target byte before the copy, and expected the target byte after it.
struct AlphaCopyCase {
    const char* name;
    int32_t mode;
    uint8_t s, t, expected;
};

class CopyAlphaRectModes : public ::testing::TestWithParam<AlphaCopyCase> {};

TEST_P(CopyAlphaRectModes, OneByte) {
    const AlphaCopyCase& c = GetParam();
    AlphaPtr src(AllocAlphaChannel(1, 1, false)), dst(AllocAlphaChannel(1, 1, false));
    src->data[0] = c.s;
    dst->data[0] = c.t;
    // The last argument, 100, goes to every mode, but only Scale and Value show it in their
    // results: 200 * 100 / 255 is about 78.4 and 78 is expected, while Value stores 100 whatever
    // the source holds.
    CopyAlphaRect(src.get(), 0, 0, dst.get(), 0, 0, 1, 1, c.mode, 100);
    EXPECT_EQ(dst->data[0], c.expected);
}

// The case name becomes part of the test name, so names must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Modes, CopyAlphaRectModes,
    ::testing::Values(AlphaCopyCase{"CopyZeroToo", 0, 0, 9, 0}, AlphaCopyCase{"Copy", 0, 40, 9, 40},
                      AlphaCopyCase{"NonZeroSkipsZero", 1, 0, 9, 9}, AlphaCopyCase{"NonZero", 1, 40, 9, 40},
                      AlphaCopyCase{"Invert", 2, 40, 9, 215}, AlphaCopyCase{"InvertSkipsZero", 2, 0, 9, 9},
                      AlphaCopyCase{"Opaque", 3, 1, 9, 255}, AlphaCopyCase{"Scale", 4, 200, 9, 78},
                      AlphaCopyCase{"InvertBoth", 5, 40, 9, 215},
                      AlphaCopyCase{"InvertBothSkipsZeroTarget", 5, 40, 0, 0},
                      AlphaCopyCase{"Value", 6, 3, 9, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// Source bytes are their index plus 1. Source (1,2) has index 2 * 4 + 1 = 9 and so holds 10; (3,2)
// holds 12 and (1,3) holds 14. No source row is left for the third target row, so its byte stays
// 0.
TEST(CopyAlphaRect, ClipsNegativeDestinationAndBothRightEdges) {
    AlphaPtr src(AllocAlphaChannel(4, 4, false)), dst(AllocAlphaChannel(3, 3, true));
    for (int i = 0; i < 16; ++i) src->data[i] = static_cast<uint8_t>(i + 1);
    CopyAlphaRect(src.get(), 0, 0, dst.get(), -1, -2, 10, 10, kAlphaCopy, 0);
    // Destination (0,0) receives source (1,2); the rest is cut to 3 x 2 by the source.
    EXPECT_EQ(dst->data[0], 10);
    EXPECT_EQ(dst->data[2], 12);
    EXPECT_EQ(dst->data[3], 14);
    EXPECT_EQ(dst->data[6], 0);
}

// Columns 3 to 32 take the end of byte 0, all of bytes 1 to 3 and a single bit of byte 4. The
// later clear of 10 to 14 starts and ends inside byte 1, so its neighbours 9 and 15 must survive.
TEST(MaskOps, SetMaskRectAcrossBytePartsAndWholeBytes) {
    MaskPtr m(AllocMask(40, 2, true));
    SetMaskRect(m.get(), 3, 1, 30, 1, true);
    for (int x = 0; x < 40; ++x) {
        EXPECT_FALSE(MaskBit(*m, x, 0));
        EXPECT_EQ(MaskBit(*m, x, 1), x >= 3 && x < 33) << x;
    }
    SetMaskRect(m.get(), 10, 0, 5, 2, false);
    for (int x = 10; x < 15; ++x) EXPECT_FALSE(MaskBit(*m, x, 1));
    EXPECT_TRUE(MaskBit(*m, 9, 1));
    EXPECT_TRUE(MaskBit(*m, 15, 1));
}

// Source bits 1 and 3 land on target columns 3 and 5. The final check masks with 0xFC because only
// the top six bits of the byte belong to the 6-pixel row.
TEST(MaskOps, CopyMaskRectSetsOrClearsOnlyWhereSourceIsSet) {
    MaskPtr src(AllocMask(4, 1, true)), dst(AllocMask(6, 1, true));
    SetMaskBit(*src, 1, 0, true);
    SetMaskBit(*src, 3, 0, true);
    CopyMaskRect(src.get(), 0, 0, dst.get(), 2, 0, 4, 1, true);
    EXPECT_EQ(dst->data[0], 0b00010100);
    SetMaskRect(dst.get(), 0, 0, 6, 1, true);
    CopyMaskRect(src.get(), 0, 0, dst.get(), 2, 0, 4, 1, false);
    EXPECT_EQ(dst->data[0] & 0xFC, 0b11101000);
}

// Only alpha 255 counts as opaque, so 254 is treated like 0. Starting from set bits shows that the
// clear ones are written as well.
TEST(MaskOps, MaskFromAlphaWritesEveryBit) {
    AlphaPtr a(AllocAlphaChannel(4, 1, false));
    const uint8_t v[4] = {255, 254, 0, 255};
    for (int i = 0; i < 4; ++i) a->data[i] = v[i];
    MaskPtr m(AllocMask(4, 1, true));
    SetMaskRect(m.get(), 0, 0, 4, 1, true);
    MaskFromAlpha(a.get(), 0, 0, m.get(), 0, 0, 4, 1, kMaskVisible);
    EXPECT_EQ(m->data[0] & 0xF0, 0b10010000);
    MaskFromAlpha(a.get(), 0, 0, m.get(), 0, 0, 4, 1, kMaskInvisible);
    EXPECT_EQ(m->data[0] & 0xF0, 0b01100000);
}

// Row 1 of the 3-wide channel starts at index 3. Filling five columns from column 1 must stop
// after two, or it would run on into that row.
TEST(MaskOps, AlphaFromMaskAndFillAlphaRect) {
    MaskPtr m(AllocMask(3, 1, true));
    SetMaskBit(*m, 2, 0, true);
    AlphaPtr a(AllocAlphaChannel(3, 2, true));
    AlphaFromMask(m.get(), 0, 0, a.get(), 0, 1, 3, 1, 77);
    EXPECT_EQ(a->data[3 + 2], 77);
    EXPECT_EQ(a->data[3 + 1], 0);
    FillAlphaRect(a.get(), 1, 0, 5, 1, 9);  // cut at the right edge
    EXPECT_EQ(a->data[0], 0);
    EXPECT_EQ(a->data[1], 9);
    EXPECT_EQ(a->data[2], 9);
    EXPECT_EQ(a->data[3], 0);
}

}  // namespace
}  // namespace kal
