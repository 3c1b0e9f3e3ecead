// The calls behind the brush commands: argument rules, records replaced or
// kept, mask and alpha following, and the brush left as it was on failure.
#include "imaging/transform/brush_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "imaging/transform/fit_size.h"
#include "transform_fixtures.h"

namespace kal {
namespace {

using test::BitmapPtr;
using test::OwnedPicture;
using test::Px;

// Runs the brush commands on small pictures whose results can be worked out by hand and checks the
// error code, the size, the pixels and which records the brush holds afterwards. Most tests walk a
// table of cases and build a new OwnedPicture for each, so a case cannot depend on the one before.
// Where a command must leave the brush alone, the record pointers are compared with those taken
// before the call; where it must replace a record, the bitmap pointer has to differ. FitSize, the
// size rule for scaling, is tested first by itself.
TEST(FitSize, SizeRule) {
    struct Case { int32_t oldW, oldH, w, h; ErrorCode expected; int32_t outW, outH; };
    const Case cases[] = {
        {640, 480, 320, 200, kOk, 320, 200},
        {640, 480, kKeepAspectRatio, 240, kOk, 320, 240},
        {640, 480, 100, kKeepAspectRatio, kOk, 100, 75},
        {3, 2, kKeepAspectRatio, 3, kOk, 5, 3},        // 4.5 rounds up
        {2, 3, kKeepAspectRatio, 5, kOk, 3, 5},        // 3.33 rounds down
        {1, 1000, kKeepAspectRatio, 1, kOk, 1, 1},     // never below 1
        {640, 480, kKeepAspectRatio, kKeepAspectRatio, kErrWrongUsage, 0, 0},
        {640, 480, 0, 10, kErrSizeNotPositive, 0, 0},
        {640, 480, 10, -1, kErrSizeNotPositive, 0, 0},
        {640, 480, 0, kKeepAspectRatio, kErrSizeNotPositive, 0, 0},   // the size check comes first
    };
    for (const Case& c : cases) {
        int32_t w = 0, h = 0;
        EXPECT_EQ(FitSize(c.oldW, c.oldH, c.w, c.h, &w, &h), c.expected) << c.w << "x" << c.h;
        // After an error only the code is checked; the output sizes count only on success.
        if (c.expected != kOk) continue;
        EXPECT_EQ(w, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.outH) << c.w << "x" << c.h;
    }
}

TEST(ApplyScaleBrush, ReplacesEveryRecord) {
    OwnedPicture masked(test::NumberedBitmap(4, 2), test::MaskFromRows({"#...", "...#"}));
    Bitmap* old = masked.p.bitmap;
    // The width follows from the height: 4 x 4 / 2 = 8. Both directions double, so each mask bit
    // must become a 2 x 2 block.
    ASSERT_EQ(ApplyScaleBrush(masked.p, kKeepAspectRatio, 4, false), kOk);
    // This stops the test before the old pointer could be mistaken for the new record; from here
    // on only masked.p is read.
    ASSERT_NE(masked.p.bitmap, old);
    EXPECT_EQ(masked.p.bitmap->width, 8);
    EXPECT_EQ(masked.p.bitmap->height, 4);
    EXPECT_EQ(test::RowsOf(*masked.p.mask), (std::vector<std::string>{"##......", "##......", "......##", "......##"}));
    EXPECT_EQ(masked.p.alpha, nullptr);

    // A brush with alpha and no mask must come out the same way: scaling must not add a mask of
    // its own.
    OwnedPicture blended(test::SolidBitmap(2, 1, 0), nullptr, test::AlphaFromBytes(2, 1, {0, 255}));
    ASSERT_EQ(ApplyScaleBrush(blended.p, 4, 1, true), kOk);
    EXPECT_EQ(blended.p.mask, nullptr);
    // 127 is neither of the source bytes 0 and 255, so with the last argument true the alpha has
    // to be blended between neighbours. A plain copy of the nearest byte would fail here.
    EXPECT_EQ(blended.p.alpha->data[2], 127);
}

TEST(ApplyScaleBrush, ErrorsLeaveTheBrushAlone) {
    struct Case { int32_t w, h; ErrorCode expected; };
    // The same size succeeds yet must keep the old bitmap, which is why it stands among the
    // errors. In the last case one row of 4-byte pixels still fits an int32_t (2,147,480,000
    // bytes), but the whole picture needs about 4.3e18 bytes, so it is the allocation that has to
    // fail.
    const Case cases[] = {
        {4, 4, kOk},  // the same size
        {kKeepAspectRatio, kKeepAspectRatio, kErrWrongUsage},
        {0, 4, kErrSizeNotPositive},
        {536870000, 2000000000, kErrOutOfMemory},
    };
    for (const Case& c : cases) {
        OwnedPicture pic(test::NumberedBitmap(4, 4), test::MaskFromRows({"####", "####", "####", "####"}));
        // This copies the record pointers, not the pixels. The comparisons below therefore show
        // that the same records are still attached.
        const BrushPicture before = pic.p;
        EXPECT_EQ(ApplyScaleBrush(pic.p, c.w, c.h, false), c.expected) << c.w;
        EXPECT_EQ(pic.p.bitmap, before.bitmap);
        EXPECT_EQ(pic.p.mask, before.mask);
        EXPECT_EQ(pic.p.bitmap->width, 4);
    }
}

TEST(ApplyRotateBrush, AnglesFactorsAndSizes) {
    struct Case { const char* what; double angle, sx, sy; int32_t w, h; bool unchanged; };
    // The angle loses its fraction first and is then taken modulo 360, so 0.9 and 720 both count
    // as 0. A factor of -5 is raised to 0.001, and 10 x 0.001 still has to give one pixel. With
    // unequal factors 2 and 1 the square becomes 20 x 10 before the quarter turn stands it
    // upright, hence the height of 20.
    const Case cases[] = {
        {"angle 0 and factor 1 change nothing", 0, 1, 1, 10, 10, true},
        {"a whole turn is angle 0", 360, 1, 1, 10, 10, true},
        {"fractions of degrees are dropped", 0.9, 1, 1, 10, 10, true},
        {"angle 0 only scales", 720, 2, 3, 20, 30, false},
        {"factors below 0.001 count as 0.001", 0, 0, -5, 1, 1, false},
        {"45 degrees", 45.7, 1, 1, 16, 16, false},
        {"common factor", 45, 0.5, 0.5005, 8, 8, false},
        {"unequal factors scale first", 90, 2, 1, 12, 20, false},
        {"negative angles", -90, 1, 1, 10, 10, false},
    };
    for (const Case& c : cases) {
        OwnedPicture pic(test::SolidBitmap(10, 10, 0x445566));
        Bitmap* old = pic.p.bitmap;
        ASSERT_EQ(ApplyRotateBrush(pic.p, c.angle, c.sx, c.sy, false), kOk) << c.what;
        // Pointer identity tells "nothing to do" from "replaced by an equal picture"; the size
        // alone could not, as the -90 degree case also ends at 10 x 10.
        EXPECT_EQ(pic.p.bitmap == old, c.unchanged) << c.what;
        EXPECT_EQ(pic.p.bitmap->width, c.w) << c.what;
        EXPECT_EQ(pic.p.bitmap->height, c.h) << c.what;
        // Repeats the angle rule: 45.7 becomes 45 and counts as turned, 360 gives 0 and does not.
        // fmod keeps the sign, so -90 stays -90 and is still not 0.
        const bool turned = std::fmod(std::trunc(c.angle), 360.0) != 0;
        EXPECT_EQ(pic.p.mask != nullptr, turned) << c.what;  // plain scaling makes no mask
    }
}

TEST(ApplyRotateBrush, KeepsAlphaAndRefusesBadNumbers) {
    OwnedPicture pic(test::SolidBitmap(10, 10, 0), nullptr, test::AlphaFromBytes(10, 10, std::vector<uint8_t>(100, 90)));
    // With an alpha channel present, the area outside the turned picture is expressed as alpha 0,
    // so no mask may appear.
    ASSERT_EQ(ApplyRotateBrush(pic.p, 30, 1, 1, true), kOk);
    EXPECT_EQ(pic.p.mask, nullptr);
    ASSERT_NE(pic.p.alpha, nullptr);
    EXPECT_EQ(pic.p.alpha->data[0], 0);  // a corner
    // The index is that of the middle pixel, row height / 2 and column width / 2. It lies well
    // inside the turned picture, where blending equal bytes of 90 must give 90 again.
    EXPECT_EQ(pic.p.alpha->data[(pic.p.alpha->height / 2) * pic.p.alpha->width + pic.p.alpha->width / 2], 90);

    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case { double angle, sx, sy; ErrorCode expected; };
    // The last two cases ask for 10 x 1e9 = 1e10 pixels a side, more than an int32_t holds. They
    // run with and without a turn because angle 0 only scales.
    const Case cases[] = {{nan, 1, 1, kErrWrongUsage}, {inf, 1, 1, kErrWrongUsage}, {30, nan, 1, kErrWrongUsage}, {30, 1, inf, kErrWrongUsage},
                          {30, 1e9, 1e9, kErrOutOfMemory}, {0, 1e9, 1e9, kErrOutOfMemory}};
    for (const Case& c : cases) {
        // All cases share the picture already turned above. That works only because each call must
        // fail and leave its records attached.
        const BrushPicture before = pic.p;
        EXPECT_EQ(ApplyRotateBrush(pic.p, c.angle, c.sx, c.sy, false), c.expected) << c.angle << " " << c.sx;
        EXPECT_EQ(pic.p.bitmap, before.bitmap);
        EXPECT_EQ(pic.p.alpha, before.alpha);
    }
}

TEST(ApplyMixBrush, ThroughMaskAlphaOrEverywhere) {
    // Source 2 x 1 over a 3 x 2 brush of black: only the overlap changes.
    struct Case { const char* what; bool mask, alpha; int32_t level; uint32_t at00, at10; };
    // Black under white makes the result equal to the share of the source: level 128 gives 128, or
    // 0x80, in each channel. Through alpha 255 the same level gives 0x7F, one step less. The mask
    // and the alpha both cover only the left source pixel, so the right one must stay black.
    const Case cases[] = {
        {"plain, level 255 gives the source", false, false, 255, 0xFFFFFF, 0xFFFFFF},
        {"plain, level 128", false, false, 128, 0x808080, 0x808080},
        {"level clamped", false, false, 1000, 0xFFFFFF, 0xFFFFFF},
        {"through the mask", true, false, 255, 0xFFFFFF, 0x000000},
        {"through the alpha scaled by the level", false, true, 128, 0x7F7F7F, 0x000000},
    };
    for (const Case& c : cases) {
        OwnedPicture brush(test::SolidBitmap(3, 2, 0));
        OwnedPicture source(test::SolidBitmap(2, 1, 0xFFFFFF), c.mask ? test::MaskFromRows({"#."}) : nullptr,
                            c.alpha ? test::AlphaFromBytes(2, 1, {255, 0}) : nullptr);
        ASSERT_EQ(ApplyMixBrush(brush.p, source.p, c.level), kOk) << c.what;
        EXPECT_EQ(Px(*brush.p.bitmap, 0, 0), c.at00) << c.what;
        EXPECT_EQ(Px(*brush.p.bitmap, 1, 0), c.at10) << c.what;
        // Column 2 and row 1 lie outside the 2 x 1 source, so they stay black in every case.
        EXPECT_EQ(Px(*brush.p.bitmap, 2, 0), 0u) << c.what;
        EXPECT_EQ(Px(*brush.p.bitmap, 0, 1), 0u) << c.what;
    }
}

TEST(BrushTransformCalls, PixelCommandsNeedABitmap) {
    OwnedPicture none;
    // The source has a bitmap, so the two mix calls below fail only because of the empty side,
    // once as the brush and once as the source.
    OwnedPicture source(test::SolidBitmap(1, 1, 0));
    const ColourPair pair{1, 2};
    EXPECT_EQ(ApplyScaleBrush(none.p, 2, 2, false), kErrCannotLock);
    EXPECT_EQ(ApplyRotateBrush(none.p, 30, 1, 1, false), kErrCannotLock);
    EXPECT_EQ(ApplyTintBrush(none.p, 0, 10), kErrCannotLock);
    EXPECT_EQ(ApplyBrushToGray(none.p), kErrCannotLock);
    EXPECT_EQ(ApplyInvertBrush(none.p), kErrCannotLock);
    EXPECT_EQ(ApplyFlipBrush(none.p, true), kErrCannotLock);
    EXPECT_EQ(ApplyMixBrush(none.p, source.p, 10), kErrCannotLock);
    EXPECT_EQ(ApplyMixBrush(source.p, none.p, 10), kErrCannotLock);
    EXPECT_EQ(ApplyReplaceColors(none.p, {&pair, 1}), kErrCannotLock);
    EXPECT_EQ(ApplyFloodFill(none.p, 0, 0, 0, 1), kErrCannotLock);
}

TEST(BrushTransformCalls, MaskAndAlphaInversion) {
    OwnedPicture plain(test::SolidBitmap(3, 1, 0));
    // An absent mask or alpha channel is wrong usage, unlike an absent bitmap, which is reported
    // as a failed lock.
    EXPECT_EQ(ApplyInvertMask(plain.p), kErrWrongUsage);
    EXPECT_EQ(ApplyInvertAlphaChannel(plain.p), kErrWrongUsage);

    OwnedPicture masked(test::SolidBitmap(3, 1, 0), test::MaskFromRows({"#.#"}));
    ASSERT_EQ(ApplyInvertMask(masked.p), kOk);
    EXPECT_EQ(test::RowsOf(*masked.p.mask), std::vector<std::string>{".#."});
    ASSERT_EQ(ApplyInvertMask(masked.p), kOk);
    EXPECT_EQ(test::RowsOf(*masked.p.mask), std::vector<std::string>{"#.#"});
    // Having a mask does not help here: the alpha call looks for an alpha channel and this brush
    // has none.
    EXPECT_EQ(ApplyInvertAlphaChannel(masked.p), kErrWrongUsage);

    OwnedPicture blended(test::SolidBitmap(3, 1, 0), nullptr, test::AlphaFromBytes(3, 1, {0, 100, 255}));
    ASSERT_EQ(ApplyInvertAlphaChannel(blended.p), kOk);
    // Each byte v becomes 255 - v, so 100 turns into 155.
    EXPECT_EQ(std::vector<uint8_t>(blended.p.alpha->data, blended.p.alpha->data + 3), (std::vector<uint8_t>{255, 155, 0}));
}

TEST(BrushTransformCalls, TintGrayInvertFlipReplaceOnTheWholeBrush) {
    // One picture goes through all the steps, each starting from the last result, so their order
    // matters. The mask covers only pixel (0, 0); the checks at (2, 1) and (1, 1) show that it
    // does not limit these commands.
    OwnedPicture pic(test::SolidBitmap(3, 2, 0xFF0000), test::MaskFromRows({"#..", "..."}));
    ASSERT_EQ(ApplyTintBrush(pic.p, 0x0000FF, 0), kOk);
    EXPECT_EQ(Px(*pic.p.bitmap, 2, 1), 0xFF0000u);
    ASSERT_EQ(ApplyBrushToGray(pic.p), kOk);
    EXPECT_EQ(Px(*pic.p.bitmap, 2, 1), 0x4C4C4Cu);
    // Gray 0x4C is 76, and 255 - 76 = 179 is 0xB3, the colour the replacement below looks for.
    ASSERT_EQ(ApplyInvertBrush(pic.p), kOk);
    EXPECT_EQ(Px(*pic.p.bitmap, 0, 0), 0xB3B3B3u);
    const ColourPair pair{0xB3B3B3, 0x010203};
    ASSERT_EQ(ApplyReplaceColors(pic.p, {&pair, 1}), kOk);
    EXPECT_EQ(Px(*pic.p.bitmap, 1, 1), 0x010203u);
    ASSERT_EQ(ApplyFlipBrush(pic.p, false), kOk);
    EXPECT_EQ(test::RowsOf(*pic.p.mask), (std::vector<std::string>{"...", "#.."}));
    // Channels 1, 2 and 3 all end at 254. For the first, 1 + (254 x 255 >> 8) = 1 + 253.
    ASSERT_EQ(ApplyTintBrush(pic.p, 0xFFFFFF, 255), kOk);
    EXPECT_EQ(Px(*pic.p.bitmap, 0, 0), 0xFEFEFEu);
}

}  // namespace
}  // namespace kal
