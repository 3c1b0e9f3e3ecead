/*
 * Checks the blits pixel by pixel: plain, masked, template, fill, alpha and level copies, and the
 * drawing of colour through a coverage map. A typical test fills the destination with one known
 * colour, draws a rectangle, then walks the whole destination, so that a stray write shows up as
 * much as a missing one. Source pictures with differing pixels reveal a wrong offset. The last
 * tests pass a null destination, which some calls answer with a message on stdout and others hand
 * to the registered window hooks; those hooks are shared state and must be taken out again after
 * use.
 */
#include "imaging/blit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "imaging/copy_kernels.h"
#include "imaging/window_hooks.h"
#include "test_pictures.h"

namespace kal {
namespace {

using test::AlphaPtr;
using test::BitmapPtr;
using test::MaskPtr;
using test::Px;

// A mask whose bit (x, y) is the given predicate.
template <typename F>
MaskPtr MaskOf(int32_t w, int32_t h, F visible) {
    // The predicate is asked once per pixel, row by row. That fixed order keeps a mask built from
    // a seeded random generator the same in each run.
    MaskPtr m(AllocMask(w, h, true));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) SetMaskBit(*m, x, y, visible(x, y));
    return m;
}

TEST(BltBitMap, CopiesTheRectangleOnly) {
    BitmapPtr src = test::NumberedBitmap(8, 6);
    BitmapPtr dst = test::SolidBitmap(8, 6, 0xEEEEEE);
    BltBitMap(src.get(), 2, 1, dst.get(), 5, 3, 3, 2);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // The 3 x 2 rectangle ends at the right edge, so x needs no upper bound. Source (2, 1)
            // lands on (5, 3), hence the offsets 3 and 2 in the next line.
            const bool in = x >= 5 && y >= 3 && y < 5;
            EXPECT_EQ(Px(*dst, x, y), in ? Px(*src, x - 3, y - 2) : 0xEEEEEEu) << x << "," << y;
        }
    BltBitMap(nullptr, 0, 0, dst.get(), 0, 0, 8, 6);  // null source: nothing
    EXPECT_EQ(Px(*dst, 0, 0), 0xEEEEEEu);
}

// Source and destination overlap in one picture. Moving down by two rows, a copy from the top
// would overwrite row 2 before reading it; moving up, a copy from the bottom would do the same.
// The cases cover both directions, with and without a sideways shift.
TEST(BltBitMap, PictureOntoItselfInEitherDirection) {
    struct Case { int32_t sx, sy, dx, dy; };
    for (Case c : {Case{0, 0, 0, 2}, Case{0, 2, 0, 0}, Case{0, 0, 3, 1}, Case{3, 1, 0, 0}}) {
        BitmapPtr pic = test::NumberedBitmap(9, 7);
        // An untouched twin holds the expected pixels, since the blit overwrites part of its own
        // source.
        BitmapPtr copy = test::NumberedBitmap(9, 7);
        BltBitMap(pic.get(), c.sx, c.sy, pic.get(), c.dx, c.dy, 6, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ(Px(*pic, c.dx + x, c.dy + y), Px(*copy, c.sx + x, c.sy + y))
                    << c.sx << "," << c.sy << " -> " << c.dx << "," << c.dy << " at " << x << "," << y;
    }
}

TEST(BltBitMap, RowLengthsAroundTheVectorWidth) {
    for (int w : {1, 15, 16, 17, 33, 100}) {
        BitmapPtr src = test::NumberedBitmap(w, 2);
        // The extra column on the left shifts the destination by four bytes against the source and
        // shows a write in front of the row.
        BitmapPtr dst = test::SolidBitmap(w + 1, 2, 0xEEEEEE);
        BltBitMap(src.get(), 0, 0, dst.get(), 1, 0, w, 2);
        EXPECT_EQ(Px(*dst, 0, 1), 0xEEEEEEu) << w;
        for (int x = 0; x < w; ++x) ASSERT_EQ(Px(*dst, x + 1, 1), Px(*src, x, 1)) << w << " " << x;
    }
}

TEST(BltBitMap, RectanglesPastTheRecordsAreCut) {
    BitmapPtr src = test::NumberedBitmap(4, 4);
    BitmapPtr dst = test::SolidBitmap(4, 4, 0);
    // Callers should never do this; the sanitizer build proves nothing
    // outside the records is touched.
    BltBitMap(src.get(), 2, 2, dst.get(), 3, 3, 100, 100);
    EXPECT_EQ(Px(*dst, 3, 3), Px(*src, 2, 2));
    // A negative destination moves the source start along: cutting two columns and one row puts
    // source (2, 1) at (0, 0).
    BltBitMap(src.get(), 0, 0, dst.get(), -2, -1, 4, 4);
    EXPECT_EQ(Px(*dst, 0, 0), Px(*src, 2, 1));
}

// Every source alignment and width against a pixel-by-pixel reference,
// so both the running bit and the whole-byte paths are covered.
TEST(BltMask, MatchesBitByBitReferenceAtEveryAlignment) {
    const int W = 40, H = 3;
    std::mt19937 rng(7);
    BitmapPtr src = test::NumberedBitmap(W, H);
    // The conditional takes in the whole || expression: columns 0 to 7 are set, 16 to 23 are
    // clear, and the rest are random. This gives one full, one empty and three mixed mask bytes
    // per row.
    MaskPtr mask = MaskOf(W, H, [&](int x, int) { return x < 8 || (x >= 16 && x < 24) ? x < 16 : (rng() & 1); });
    for (int sx = 0; sx < 9; ++sx)
        for (int w = 1; sx + w <= W; w += 3) {
            BitmapPtr dst = test::SolidBitmap(W, H, 0xEEEEEE);
            BltMask(src.get(), sx, 0, dst.get(), 0, 0, w, H, mask.get());
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    // The mask is read at the source position, not at the destination position.
                    const bool drawn = x < w && MaskBit(*mask, sx + x, y);
                    ASSERT_EQ(Px(*dst, x, y), drawn ? Px(*src, sx + x, y) : 0xEEEEEEu)
                        << "sx=" << sx << " w=" << w << " x=" << x;
                }
        }
}

// Every pattern of eight bits through each member of the masked copy.
TEST(MaskedCopy8, EveryMemberCopiesExactlyThePixelsOfItsBits) {
    using Member = void (*)(const uint32_t*, uint32_t*, unsigned);
    // MaskedCopy8 is tested next to the named members, so whatever it resolves to in this build is
    // held to the same result.
    std::vector<Member> members = {MaskedCopy8Portable, MaskedCopy8};
#if defined(__x86_64__) || defined(__SSE2__)
    members.push_back(MaskedCopy8Sse2);
#endif
    const uint32_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (Member copy : members)
        for (unsigned bits = 0; bits < 256; ++bits) {
            // Eight pixels with one guard word on either side, since a vector copy could easily
            // write past the group.
            uint32_t dst[10];
            std::fill(dst, dst + 10, 0xEEu);
            copy(src, dst + 1, bits);
            EXPECT_EQ(dst[0], 0xEEu);
            EXPECT_EQ(dst[9], 0xEEu);
            // The highest bit belongs to the first pixel: bits 0x81 copy src[0] and src[7] and
            // leave the six between them alone.
            for (int k = 0; k < 8; ++k) ASSERT_EQ(dst[1 + k], bits & (0x80u >> k) ? src[k] : 0xEEu) << bits << " " << k;
        }
}

TEST(BltTemplate, WritesColourWhereBitsAreSet) {
    MaskPtr t = MaskOf(10, 2, [](int x, int y) { return (x + y) % 3 == 0; });
    BitmapPtr dst = test::SolidBitmap(10, 2, 0x111111);
    // The template is read from column 1, which is why the check below uses x + 1, and the width 9
    // leaves the last column as it was. The colour's top byte 0xFF must not reach the pixels.
    BltTemplate(t.get(), 1, 0, dst.get(), 0, 0, 9, 2, 0xFF00FF00);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool set = x < 9 && (x + 1 + y) % 3 == 0;
            EXPECT_EQ(Px(*dst, x, y), set ? 0x00FF00u : 0x111111u);
        }
}

TEST(FillRect, FourByteFill) {
    BitmapPtr dst = test::SolidBitmap(5, 5, 0);
    FillRect(dst.get(), 1, 2, 3, 2, 0x7F123456);
    int filled = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) filled += Px(*dst, x, y) == 0x123456u;
    // Three columns by two rows. The count would also catch pixels filled outside the rectangle,
    // and the next check fixes its lower right corner at (3, 3).
    EXPECT_EQ(filled, 6);
    EXPECT_EQ(Px(*dst, 3, 3), 0x123456u);
}

// Hand-made records of the 2- and 3-byte depths (the player never creates
// them, the family still handles them).
TEST(FillRect, TwoAndThreeByteMembers) {
    std::vector<uint8_t> store(5 * 2 * 2 + 2);
    Bitmap b16;
    b16.width = 5, b16.height = 2, b16.pixels = store.data(), b16.bytesPerRow = 10;
    b16.bytesPerPixel = 2, b16.pixelFormat = kRGB565;
    FillRect(&b16, 1, 1, 3, 1, 0xFF0000);  // odd count: pair, then one
    // Pure red is 0xF800 in RGB565, stored low byte first as 00 F8. Pixels 1 to 3 are filled; the
    // zeros at both ends are pixels 0 and 4.
    const std::vector<uint8_t> row1 = {0, 0, 0x00, 0xF8, 0x00, 0xF8, 0x00, 0xF8, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(store.begin() + 10, store.begin() + 20), row1);
    // The row above the filled one stays zero.
    EXPECT_EQ(std::vector<uint8_t>(store.begin(), store.begin() + 10), std::vector<uint8_t>(10, 0));

    std::vector<uint8_t> store24(9);
    Bitmap b24;
    b24.width = 3, b24.height = 1, b24.pixels = store24.data(), b24.bytesPerRow = 9;
    b24.bytesPerPixel = 3, b24.pixelFormat = kBGR24;
    FillRect(&b24, 1, 0, 2, 1, 0x123456);  // BGR24 value 0x563412, high byte first
    EXPECT_EQ(store24, (std::vector<uint8_t>{0, 0, 0, 0x56, 0x34, 0x12, 0x56, 0x34, 0x12}));
}

TEST(BltAlphaBitmap, AlphaLaidOverTheSource) {
    BitmapPtr src = test::SolidBitmap(4, 1, 0xFFFFFF);
    BitmapPtr dst = test::SolidBitmap(3, 1, 0x000000);
    AlphaPtr a(AllocAlphaChannel(4, 1, true));
    const uint8_t values[4] = {9, 0, 128, 255};
    for (int i = 0; i < 4; ++i) a->data[i] = values[i];
    // The source offset 1 applies to the alpha as well, so the 9 is skipped and the three pixels
    // use 0, 128 and 255.
    BltAlphaBitmap(src.get(), 1, 0, dst.get(), 0, 0, 3, 1, a.get());
    EXPECT_EQ(Px(*dst, 0, 0), 0x000000u);
    EXPECT_EQ(Px(*dst, 1, 0), 0x7F7F7Fu);
    EXPECT_EQ(Px(*dst, 2, 0), 0xFFFFFFu);
}

TEST(BltBlend, LevelThroughMaskAndThroughScaledAlpha) {
    BitmapPtr src = test::SolidBitmap(4, 1, 0xFFFFFF);
    BitmapPtr dst = test::SolidBitmap(4, 1, 0x000000);
    // The mask leaves out column 2, which must stay black whatever the level.
    MaskPtr m = MaskOf(4, 1, [](int x, int) { return x != 2; });
    ASSERT_EQ(BltBlend(src.get(), 0, 0, dst.get(), 0, 0, 4, 1, 128, m.get(), nullptr, 0, 0), kOk);
    // 255 + ((0 - 255) * 127 >> 8) = 255 - 127 = 128
    EXPECT_EQ(Px(*dst, 0, 0), 0x808080u);
    EXPECT_EQ(Px(*dst, 2, 0), 0x000000u);
    EXPECT_EQ(Px(*dst, 3, 0), 0x808080u);

    BitmapPtr dst2 = test::SolidBitmap(4, 1, 0x000000);
    AlphaPtr a(AllocAlphaChannel(4, 1, true));
    a->data[0] = 255, a->data[1] = 128, a->data[2] = 0, a->data[3] = 2;
    ASSERT_EQ(BltBlend(src.get(), 0, 0, dst2.get(), 0, 0, 4, 1, 128, nullptr, a.get(), 4, 1), kOk);
    // Scaled alpha: 128*255/255 = 128, 128*128/255 = 64, 0, 128*2/255 = 1.
    EXPECT_EQ(Px(*dst2, 0, 0), 0x7F7F7Fu);
    // The scaled alpha 64 gives 255 * 64 >> 8 = 63 = 0x3F.
    EXPECT_EQ(Px(*dst2, 1, 0), 0x3F3F3Fu);
    EXPECT_EQ(Px(*dst2, 2, 0), 0x000000u);
    // The scaled alpha 1 is not zero, but 255 * 1 >> 8 is, so nothing shows on black.
    EXPECT_EQ(Px(*dst2, 3, 0), 0x000000u);
    EXPECT_EQ(a->data[1], 128);  // the picture's own alpha is untouched
}

TEST(BltBlend, SourceFirstThenDestination) {
    // Level 255 leaves the source pixel: the copy shows which argument is which.
    BitmapPtr src = test::NumberedBitmap(4, 3);
    BitmapPtr dst = test::SolidBitmap(5, 2, 0xEEEEEE);
    // The source rectangle starts at (1, 2) and the destination at (3, 1), so swapped coordinates
    // would read or write other pixels.
    ASSERT_EQ(BltBlend(src.get(), 1, 2, dst.get(), 3, 1, 2, 1, 255, nullptr, nullptr, 0, 0), kOk);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool in = y == 1 && x >= 3;
            EXPECT_EQ(Px(*dst, x, y), in ? Px(*src, x - 2, 2) : 0xEEEEEEu) << x << "," << y;
        }
}

TEST(ScaleAlpha, Truncates) {
    const uint8_t src[4] = {255, 254, 1, 128};
    uint8_t dst[4];
    ScaleAlpha(src, dst, 2, 2, 100);
    EXPECT_EQ(dst[0], 100);
    // 254 * 100 / 255 is 99.6; rounding to the nearest value would give 100.
    EXPECT_EQ(dst[1], 99);
    EXPECT_EQ(dst[2], 0);
    EXPECT_EQ(dst[3], 50);
}

// One pixel drawn through one coverage value. The colour is white and the destination black, so
// expectedPixel shows directly how strongly the colour was laid on. expectedAlpha is the
// destination's own alpha afterwards: modes 0 and 1 leave it at 7 here, mode 2 computes it anew.
struct CoverageCase {
    const char* name;
    int32_t mode;
    uint8_t coverage, destAlpha;
    uint32_t expectedPixel;
    uint8_t expectedAlpha;
};

class BltAlphaChannelModes : public ::testing::TestWithParam<CoverageCase> {};

TEST_P(BltAlphaChannelModes, OnePixel) {
    const CoverageCase& c = GetParam();
    BitmapPtr dst = test::SolidBitmap(1, 1, 0x000000);
    AlphaPtr cov(AllocAlphaChannel(1, 1, true));
    AlphaPtr ta(AllocAlphaChannel(1, 1, true));
    cov->data[0] = c.coverage;
    ta->data[0] = c.destAlpha;
    AlphaChannelDraw d;
    d.coverage = cov.get();
    d.dst = dst.get();
    d.w = d.h = d.covW = d.covH = d.dstW = d.dstH = 1;
    d.rgb = 0xFFFFFF;
    d.mode = c.mode;
    d.dstAlpha = ta.get();
    // Only the mode 2 cases show this value, in the alpha they leave behind; 200 rather than 255
    // makes the scaling visible.
    d.intensity = 200;
    BltAlphaChannel(d);
    EXPECT_EQ(Px(*dst, 0, 0), c.expectedPixel);
    EXPECT_EQ(ta->data[0], c.expectedAlpha);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BltAlphaChannelModes,
    ::testing::Values(CoverageCase{"SetIgnoresCoverageLevel", 0, 10, 7, 0xFFFFFF, 7},
                      CoverageCase{"ZeroCoverageSkips", 1, 0, 7, 0x000000, 7},
                      CoverageCase{"BlendByCoverage", 1, 128, 7, 0x7F7F7F, 7},
                      CoverageCase{"FullCoverageSets", 1, 255, 7, 0xFFFFFF, 7},
                      // t = 0: set, t = 200 * 128 / 255 = 100
                      CoverageCase{"EmptyAlphaIsSet", 2, 128, 0, 0xFFFFFF, 100},
                      // t = 200 * (100 + ((128 * 28) >> 8)) / 255 = 200 * 114 / 255 = 89
                      CoverageCase{"AlphaBuildsUp", 2, 128, 100, 0x7F7F7F, 89}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BltAlphaChannel, SixteenBitCoverageAndClipping) {
    BitmapPtr dst = test::SolidBitmap(2, 1, 0x000000);
    AlphaPtr ta(AllocAlphaChannel(2, 1, true));
    // Gives the second pixel an alpha to build on, while the first stays at 0, so both branches
    // run in one call.
    ta->data[1] = 50;
    // Elements wider than a byte: cut to eight bits, 0x0180 would be 0x80 and the first alpha 100
    // * 128 / 255 = 50 instead of 150. The third element lies past the destination's two columns.
    const uint16_t cov16[3] = {0x0180, 0x0080, 0x00FF};
    AlphaChannelDraw d;
    d.dst = dst.get();
    d.mode = kCoverage16;
    d.coverage16 = cov16;
    d.coverage16Stride = 3;
    d.covW = 3, d.covH = 1, d.dstW = 2, d.dstH = 1;
    // Far larger than the coverage and the destination; the smaller of the sizes set above has to
    // win.
    d.w = 10, d.h = 10;  // cut to the sizes
    d.rgb = 0xFFFFFF;
    d.dstAlpha = ta.get();
    d.intensity = 100;
    BltAlphaChannel(d);
    // t = 0: the whole element 0x180 = 384, 100 * 384 / 255 = 150.
    EXPECT_EQ(Px(*dst, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(ta->data[0], 150);
    // t = 50: c = 0x80, t = 100 * (50 + ((128 * 78) >> 8)) / 255 = 100 * 89 / 255 = 34.
    EXPECT_EQ(Px(*dst, 1, 0), 0x7F7F7Fu);
    EXPECT_EQ(ta->data[1], 34);
}

TEST(BltAlphaChannel, ColourSourceSuppliesThePixels) {
    BitmapPtr dst = test::SolidBitmap(2, 1, 0x000000);
    BitmapPtr colours = test::NumberedBitmap(3, 1);
    AlphaPtr cov(AllocAlphaChannel(3, 1, true));
    // Full coverage on columns 1 and 2 sets the pixels unblended, so they can be compared with the
    // colour source directly.
    cov->data[1] = 255, cov->data[2] = 255;
    AlphaChannelDraw d;
    d.coverage = cov.get();
    // The offset counts for the colour source too: destination pixels 0 and 1 take colours 1 and
    // 2.
    d.sx = 1;
    d.dst = dst.get();
    d.w = 2, d.h = 1, d.covW = 3, d.covH = 1, d.dstW = 2, d.dstH = 1;
    d.colourSource = colours.get();
    BltAlphaChannel(d);
    EXPECT_EQ(Px(*dst, 0, 0), Px(*colours, 1, 0));
    EXPECT_EQ(Px(*dst, 1, 0), Px(*colours, 2, 0));
}

TEST(NullDestination, DiagnosticsForBlitsThatNeedAPicture) {
    BitmapPtr src = test::SolidBitmap(2, 2, 1);
    MaskPtr m(AllocMask(2, 2, true));
    AlphaPtr a(AllocAlphaChannel(2, 2, true));
    // The messages go to stdout, so capturing has to start before the first blit. The expected
    // text below also fixes their order, one line per call.
    testing::internal::CaptureStdout();
    BltMask(src.get(), 0, 0, nullptr, 0, 0, 2, 2, m.get());
    BltTemplate(m.get(), 0, 0, nullptr, 0, 0, 2, 2, 0);
    BltAlphaBitmap(src.get(), 0, 0, nullptr, 0, 0, 2, 2, a.get());
    // A freshly made draw has no destination, and that is enough to get the message.
    AlphaChannelDraw d;
    BltAlphaChannel(d);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR! BLTMASK() CALLED WITH DST=NULL!\n"
              "ERROR! BLTTEMPLATE() CALLED WITH DST=NULL!\n"
              "ERROR! BLTALPHABITMAP() CALLED WITH DST=NULL!\n"
              "ERROR! BLTALPHACHANNEL() CALLED WITH DST=NULL!\n");
}

// Stands in for a window by writing down what it is asked to draw. The functions are static and
// carry no object, so the log is static as well and outlives a test; whoever uses it must clear it
// first.
struct WindowLog {
    static inline std::vector<std::string> calls;
    static void Present(const Bitmap*, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w, int32_t h) {
        calls.push_back("present " + std::to_string(sx) + "," + std::to_string(sy) + " -> " +
                        std::to_string(dx) + "," + std::to_string(dy) + " " + std::to_string(w) + "x" +
                        std::to_string(h));
    }
    static void Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb) {
        calls.push_back("fill " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) +
                        "x" + std::to_string(h) + " " + std::to_string(rgb));
    }
    static void Plot(int32_t x, int32_t y, uint32_t rgb) {
        calls.push_back("plot " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(rgb));
    }
};

TEST(NullDestination, WindowBlitsGoThroughTheHooks) {
    WindowLog::calls.clear();
    WindowHooks hooks;
    hooks.present = WindowLog::Present;
    hooks.fill = WindowLog::Fill;
    hooks.plot = WindowLog::Plot;
    // The hooks are shared by the blits that get a null destination. They are a local variable
    // here, so they are taken out again before the test ends.
    SetWindowHooks(&hooks);
    BitmapPtr src = test::SolidBitmap(4, 4, 1);
    BltBitMap(src.get(), 1, 2, nullptr, 10, 20, 3, 2);
    // The top byte 0x7F is gone by the time the hook is called: the log shows 0x0000FF as 255.
    FillRect(nullptr, 1, 2, 3, 4, 0x7F0000FF);
    PlotPixel(nullptr, 5, 6, 0x10);
    SetWindowHooks(nullptr);
    BltBitMap(src.get(), 0, 0, nullptr, 0, 0, 1, 1);  // no hooks: nothing, no crash
    // The log is compared as a whole, so the calls have to arrive in this order, and the blit made
    // after the hooks were removed must not add a fourth entry.
    EXPECT_EQ(WindowLog::calls, (std::vector<std::string>{"present 1,2 -> 10,20 3x2", "fill 1,2 3x4 255",
                                                          "plot 5,6 16"}));
}

}  // namespace
}  // namespace kal
