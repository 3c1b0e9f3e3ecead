// Tint, gray, colour inversion and colour replacement at every depth.
#include "imaging/transform/color_ops.h"

#include <gtest/gtest.h>

#include "transform_fixtures.h"

namespace kal {
namespace {

using test::BitmapPtr;
using test::Px;

// Checks the colour operations against values worked out by hand, mostly on pictures of one to a
// few pixels. Tint, gray and inversion are tried on single colours and then on other pixel sizes
// and channel orders, where raw pixel values are compared so that a wrong byte order or a lost
// spare byte shows. Replacement is tested for the order of its pairs, for long lists and for
// colours that meet after conversion.
TEST(TintBitmap, LevelsAndChannels) {
    struct Case { uint32_t pixel, colour; int32_t level; uint32_t expected; };
    // Each channel moves by (colour - pixel) x level >> 8. From 0 to 255 at level 255 this is
    // 65025 >> 8 = 254, so the full level stops one short of the colour. Equal colours give a
    // difference of 0 and stay as they are at any level.
    const Case cases[] = {
        {0x000000, 0xFFFFFF, 255, 0xFEFEFE},   // 255 gives almost the colour
        {0x123456, 0xFFFFFF, 0, 0x123456},     // 0 leaves the picture
        {0x000000, 0xFFFFFF, 300, 0xFEFEFE},   // clamped to 255
        {0x808080, 0x000000, -7, 0x808080},    // clamped to 0
        {0xFF0000, 0x0000FF, 128, 0x7F007F},   // arithmetic shift: 255 + floor(-127.5)
        {0xAA102030, 0x102030, 200, 0x102030},  // equal colour; the top byte is not kept
    };
    for (const Case& c : cases) {
        BitmapPtr b = test::SolidBitmap(1, 1, c.pixel);
        ASSERT_EQ(TintBitmap(b.get(), 0, 0, 1, 1, c.colour, c.level), kOk);
        EXPECT_EQ(Px(*b, 0, 0), c.expected) << std::hex << c.pixel << " level " << std::dec << c.level;
    }
}

TEST(TintBitmap, OnlyTheRectangleInsideThePicture) {
    BitmapPtr b = test::SolidBitmap(4, 3, 0x000000);
    // The rectangle spans columns 2 to 11 and rows -1 to 0. Cut to the 4 x 3 picture, that leaves
    // columns 2 and 3 of row 0.
    ASSERT_EQ(TintBitmap(b.get(), 2, -1, 10, 2, 0xFFFFFF, 255), kOk);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(Px(*b, x, y), x >= 2 && y == 0 ? 0xFEFEFEu : 0u) << x << "," << y;
    EXPECT_EQ(TintBitmap(nullptr, 0, 0, 1, 1, 0, 1), kErrCannotLock);
}

TEST(TintBitmap, OtherDepthsBlendTheirOwnChannels) {
    struct Case { int32_t bpp, format; uint32_t expectedRaw; };
    // Black tinted towards white at 255: 31 -> 30 in 5-bit channels,
    // 63 -> 62 in the 6-bit green; 3-byte pixels per byte.
    const Case cases[] = {
        {2, kRGB565, 30u << 11 | 62u << 5 | 30u},
        {2, kRGB555, 30u << 10 | 30u << 5 | 30u},  // green held as 62, blended to 61, stored as 30
        {3, kRGB24, 0xFEFEFE},
        {3, kBGR24, 0xFEFEFE},
        {4, kBGRX32, 0xFEFEFE00},
    };
    for (const Case& c : cases) {
        BitmapPtr b = test::DepthBitmap(2, 1, c.bpp, c.format, 0x000000);
        ASSERT_EQ(TintBitmap(b.get(), 0, 0, 2, 1, 0xFFFFFF, 255), kOk);
        // Reading the second pixel also checks the step from one pixel to the next, which differs
        // with the pixel size.
        EXPECT_EQ(test::Raw(*b, 1, 0), c.expectedRaw) << c.format;
    }
}

TEST(GrayBitmap, WeightsOfTheChannels) {
    struct Case { uint32_t pixel, expected; };
    // The weighted channels must be summed before the fraction is dropped. White shows it: 76.245
    // + 149.685 + 29.07 = 255, while dropping each fraction first would give 76 + 149 + 29 = 254.
    const Case cases[] = {
        {0xFF0000, 0x4C4C4C},     // pure red: trunc(0.299 x 255) = 76
        {0x00FF00, 0x959595},     // 149
        {0x0000FF, 0x1D1D1D},     // 29
        {0xFFFFFF, 0xFFFFFF},
        {0x7F000000, 0x000000},   // the top byte becomes 0
        {0x010101, 0x000000},     // the double products sum to just below 1
    };
    for (const Case& c : cases) {
        BitmapPtr b = test::SolidBitmap(1, 1, c.pixel);
        ASSERT_EQ(GrayBitmap(b.get()), kOk);
        EXPECT_EQ(Px(*b, 0, 0), c.expected) << std::hex << c.pixel;
    }
}

TEST(GrayBitmap, KnowsWhichByteIsRedAtEveryDepth) {
    struct Case { int32_t bpp, format; uint32_t expectedColour; };
    const Case cases[] = {
        {3, kRGB24, 0x4C4C4C}, {3, kBGR24, 0x4C4C4C}, {4, kBGRX32, 0x4C4C4C}, {4, kRGBX32, 0x4C4C4C},
        // 16-bit red reads as 248: trunc(0.299 x 248) = 74, stored as 9/18/9.
        {2, kRGB565, 0x4A4A4A}, {2, kBGR555Swapped, 0x4A4A4A},
    };
    for (const Case& c : cases) {
        // Pure red tells the channel orders apart: were red and blue confused, blue's smaller
        // weight would give 0x1D instead of 0x4C. The pixel checked is the last of 3 x 2, so the
        // row step counts too.
        BitmapPtr b = test::DepthBitmap(3, 2, c.bpp, c.format, 0xFF0000);
        ASSERT_EQ(GrayBitmap(b.get()), kOk);
        EXPECT_EQ(test::Raw(*b, 2, 1), ColorToPixel(c.expectedColour, c.format)) << c.format;
    }
}

TEST(InvertBitmapColours, ComplementsColourAndKeepsTheSpareByte) {
    struct Case { int32_t bpp, format; uint32_t before, after; };
    // In the 4-byte formats the byte 0xAB holds no colour and must survive, whether it is the
    // highest or the lowest. At two bytes all sixteen bits flip, the unused top bit of RGB555
    // included: 0x1234 becomes 0xEDCB.
    const Case cases[] = {
        {4, kXRGB32, 0xAB123456, 0xABEDCBA9},
        {4, kBGRX32, 0x563412AB, 0xA9CBEDAB},
        {4, kRGBX32, 0x123456AB, 0xEDCBA9AB},
        {3, kRGB24, 0x123456, 0xEDCBA9},
        {2, kRGB555, 0x1234, 0xEDCB},
    };
    for (const Case& c : cases) {
        BitmapPtr b = test::DepthBitmap(2, 2, c.bpp, c.format);
        test::SetRaw(*b, 1, 1, c.before);
        ASSERT_EQ(InvertBitmapColours(b.get()), kOk);
        EXPECT_EQ(test::Raw(*b, 1, 1), c.after) << c.format;
        // A second inversion must restore the raw value exactly, spare bits included.
        ASSERT_EQ(InvertBitmapColours(b.get()), kOk);
        EXPECT_EQ(test::Raw(*b, 1, 1), c.before) << c.format;
    }
}

TEST(ReplaceBitmapColours, PairsApplyInOrder) {
    constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGray = 0x808080;
    struct Case { const char* what; std::vector<ColourPair> pairs; uint32_t red, green, gray; };
    // Each pixel passes through the whole list once, in order. In the swap, red becomes 1 and then
    // green, while green becomes red after the red pair has already gone by. Without the spare
    // colour both would end up the same.
    const Case cases[] = {
        {"a later pair sees an earlier result", {{kRed, kGreen}, {kGreen, kBlue}}, kBlue, kBlue, kGray},
        {"an earlier pair does not see a later result", {{kGreen, kBlue}, {kRed, kGreen}}, kGreen, kBlue, kGray},
        {"swap through a spare colour", {{kRed, 1}, {kGreen, kRed}, {1, kGreen}}, kGreen, kRed, kGray},
        {"no pairs", {}, kRed, kGreen, kGray},
    };
    for (const Case& c : cases) {
        BitmapPtr b = test::SolidBitmap(3, 1, 0);
        BitmapRow(*b, 0)[0] = kRed, BitmapRow(*b, 0)[1] = kGreen, BitmapRow(*b, 0)[2] = kGray;
        ASSERT_EQ(ReplaceBitmapColours(b.get(), c.pairs), kOk) << c.what;
        EXPECT_EQ(Px(*b, 0, 0), c.red) << c.what;
        EXPECT_EQ(Px(*b, 1, 0), c.green) << c.what;
        EXPECT_EQ(Px(*b, 2, 0), c.gray) << c.what;
    }
}

TEST(ReplaceBitmapColours, ManyPairsAndOtherDepths) {
    // More pairs than fit the inline store: a chain 0 -> 1 -> ... -> 40.
    std::vector<ColourPair> chain;
    // Pair k turns k into k + 1, so a pixel of 0 matches all 40 pairs in turn. The pixel of 20
    // matches nothing until k = 20 and joins the chain there.
    for (uint32_t k = 0; k < 40; ++k) chain.push_back({k, k + 1});
    BitmapPtr b = test::SolidBitmap(5, 5, 0);
    BitmapRow(*b, 2)[2] = 20;
    ASSERT_EQ(ReplaceBitmapColours(b.get(), chain), kOk);
    EXPECT_EQ(Px(*b, 0, 0), 40u);
    EXPECT_EQ(Px(*b, 2, 2), 40u);

    // Colours are converted first: on 16 bits nearby colours fall together.
    BitmapPtr w = test::DepthBitmap(2, 1, 2, kRGB565, 0xF80000);
    // 0xF8 and 0xFF share their top five bits, so both reds are stored as the same 16-bit value
    // and the pair matches a pixel drawn with the other red.
    const ColourPair pair{0xFF0000, 0x0000FF};
    ASSERT_EQ(ReplaceBitmapColours(w.get(), {&pair, 1}), kOk);
    EXPECT_EQ(test::Raw(*w, 1, 0), ColorToPixel(0x0000FF, kRGB565));
    EXPECT_EQ(ReplaceBitmapColours(nullptr, {&pair, 1}), kErrCannotLock);
}

}  // namespace
}  // namespace kal
