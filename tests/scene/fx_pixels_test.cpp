// The pixel effects (PIXELZOOM, CROSSFADE, FADE, BLEND, WATER, STRUDEL,
// DISSOLVE) and the growing masks (CLOCKWIPE, SUN, STAR). Expected pixels
// are worked out from the rules here, channel by channel.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "transition_fixture.h"

namespace kal::test {
namespace {

using PixelTest = TransitionTest;
using Spelling = std::vector<std::string>;

// old + (((new - old) x m) >> 8) per channel, with an arithmetic shift.
uint32_t Mixed(uint32_t old, uint32_t fresh, int m) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Signed values are needed because the new channel may be darker than the old one, which
        // makes the difference negative.
        const int o = static_cast<int>(old >> shift & 0xFF), n = static_cast<int>(fresh >> shift & 0xFF);
        // The shift rounds down, also below zero: from 16 to 0 with m = 127, -2032 >> 8 is -8, not
        // -7. As m stays at 255 or less, a rising channel ends one short of its goal: from 0 to
        // 255 with m = 255 gives 254. For m from 0 to 255 the result lies between the two
        // channels, so it cannot spill into its neighbour.
        out |= static_cast<uint32_t>(o + ((n - o) * m >> 8)) << shift;
    }
    return out;
}

// d + ((level x (c - d)) >> 8) per channel.
uint32_t Tinted(uint32_t pixel, uint32_t colour, int level) { return Mixed(pixel, colour, level); }

// Frame k has blocks of k + 1 pixels up to 24, then of 48 - k, so frames 23 and 24 both use 24 and
// frame 47 is back at 1. A block takes the colour of its top left pixel: with blocks of 3, pixel
// (5, 2) shows (3, 0).
TEST_F(PixelTest, PixelZoom1ShowsTheNewPictureInRisingThenFallingBlocks) {
    Open(8, 4);
    ASSERT_EQ(Run("DisplayTransitionFX(2, #PIXELZOOM1, #FASTSPEED)\n"), kOk);
    ASSERT_EQ(Frames().size(), 48u);
    EXPECT_EQ(SpellFrame(Frames()[0]), Filled(8, 4, 'n'));  // blocks of 1
    const Frame& b2 = Frames()[1];
    EXPECT_EQ(b2.At(1, 0), NewPixel(0, 0));
    EXPECT_EQ(b2.At(3, 3), NewPixel(2, 2));
    const Frame& b3 = Frames()[2];  // blocks of 3: the right and bottom ones cut
    EXPECT_EQ(b3.At(7, 3), NewPixel(6, 3));
    EXPECT_EQ(b3.At(5, 2), NewPixel(3, 0));
    for (int k : {23, 24}) EXPECT_EQ(Frames()[k].At(7, 3), NewPixel(0, 0)) << k;  // one block of 24
    EXPECT_EQ(Frames()[46].At(1, 1), NewPixel(0, 0));
    EXPECT_EQ(SpellFrame(Frames()[47]), Filled(8, 4, 'n'));
}

// The block sizes are those of PIXELZOOM1, but the first 24 frames read the old picture and the
// rest the new one. The change falls between the two frames with blocks of 24, where this small
// picture is a single colour.
TEST_F(PixelTest, PixelZoom2TurnsTheOldPictureIntoBlocksAndTheNewOneOutOfThem) {
    Open(8, 4);
    ASSERT_EQ(Run("DisplayTransitionFX(2, #PIXELZOOM2)\n"), kOk);
    ASSERT_EQ(Frames().size(), 48u);
    EXPECT_EQ(SpellFrame(Frames()[0]), Filled(8, 4, 'o'));
    EXPECT_EQ(Frames()[1].At(1, 1), OldPixel(0, 0));
    EXPECT_EQ(Frames()[23].At(5, 3), OldPixel(0, 0));
    EXPECT_EQ(Frames()[24].At(5, 3), NewPixel(0, 0));
    EXPECT_EQ(Frames()[46].At(1, 1), NewPixel(0, 0));
    EXPECT_EQ(SpellFrame(Frames()[47]), Filled(8, 4, 'n'));
}

TEST_F(PixelTest, CrossFadeBlendsTheOldPictureOutByTheStep) {
    Open(8, 4);
    ASSERT_EQ(Run("DisplayTransitionFX(2, #CROSSFADE, #NORMALSPEED)\n"), kOk);
    // The old picture's opacity 215, 175, 135, 95, 55, 15, then 0.
    ASSERT_EQ(Frames().size(), 7u);
    // The step is 40, and the new picture's weight is 255 minus the opacity: 40, 80 and so on up
    // to 240. The last frame is checked apart as the plain new picture, since a mix with weight
    // 255 would leave rising channels one short.
    const int opacity[] = {215, 175, 135, 95, 55, 15};
    for (int k = 0; k < 6; ++k)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(Frames()[k].At(x, y), Mixed(OldPixel(x, y), NewPixel(x, y), 255 - opacity[k]))
                    << k << " " << x << "," << y;
    EXPECT_EQ(SpellFrame(Frames()[6]), Filled(8, 4, 'n'));
    // A positive speed is the step itself, at most 120.
    EXPECT_EQ(CountFrames("#CROSSFADE", "500"), 3);
    // 500 is cut to 120 and gives the opacities 135, 15, 0; a step of 100 gives 155, 55, 0. Speed
    // 0 yields as many frames as #NORMALSPEED.
    EXPECT_EQ(CountFrames("#CROSSFADE", "100"), 3);
    EXPECT_EQ(CountFrames("#CROSSFADE", "0"), 7);
}

TEST_F(PixelTest, FadeTintsTheOldPictureIntoTheColourAndBlendTheNewOne) {
    Open(8, 4);
    ASSERT_EQ(Run("DisplayTransitionFX(2, #FADE, #NORMALSPEED, $FFFFFF)\n"), kOk);
    // Levels 40 .. 240, 255, then 215 .. 15, 0.
    ASSERT_EQ(Frames().size(), 14u);
    // Frames 0 to 6 tint the old picture up to full colour, and frames 7 to 13 take the tint off
    // the new one. Frame 12 is the sixth on the way down: 255 - 6 x 40 = 15.
    EXPECT_EQ(Frames()[0].At(3, 2), Tinted(OldPixel(3, 2), 0xFFFFFF, 40));
    EXPECT_EQ(Frames()[6].At(3, 2), Tinted(OldPixel(3, 2), 0xFFFFFF, 255));
    EXPECT_EQ(Frames()[7].At(3, 2), Tinted(NewPixel(3, 2), 0xFFFFFF, 215));
    EXPECT_EQ(Frames()[12].At(5, 1), Tinted(NewPixel(5, 1), 0xFFFFFF, 15));
    EXPECT_EQ(SpellFrame(Frames()[13]), Filled(8, 4, 'n'));
    // Picture 1 has to be shown again first, because the fade left picture 2 in the window. With
    // step 80 the levels are 80, 160, 240, 255, 175, 95, 15, 0, and BLEND tints the new picture
    // from its first frame on.
    ASSERT_EQ(Run("DisplayBGPic(1)\nDisplayTransitionFX(2, #BLEND, 80, $000080)\n"), kOk);
    ASSERT_EQ(Frames().size(), 8u);
    EXPECT_EQ(Frames()[0].At(3, 2), Tinted(NewPixel(3, 2), 0x80, 80));
    EXPECT_EQ(Frames()[4].At(3, 2), Tinted(NewPixel(3, 2), 0x80, 175));
}

TEST_F(PixelTest, WaterShiftsRowsSidewaysWithWrapAround) {
    Open(8, 4);
    ASSERT_EQ(Run("DisplayTransitionFX(2, #WATER3)\n"), kOk);
    ASSERT_EQ(Frames().size(), 60u);
    // Frame 30: amplitude 30, weight 127; row y shifts by
    // trunc(sin((y - 30) x 20 degrees) x 30) = 25, 19, 10, 0.
    const Frame& f = Frames()[29];
    // Row 0 as an example: -30 x 20 = -600 degrees is the same angle as 120, and 0.866 x 30 =
    // 25.98 is cut to 25.
    const int shift[] = {25, 19, 10, 0};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // Columns wrap round the 8 pixel wide picture. In row 0, x = 0 reads column 33 % 8 = 1
            // and x = 7 reads 40 % 8 = 0.
            const int sx = (x + shift[y] + 8) % 8;
            ASSERT_EQ(f.At(x, y), Mixed(OldPixel(sx, y), NewPixel(sx, y), 127)) << x << "," << y;
        }
    EXPECT_EQ(SpellFrame(Frames()[59]), Filled(8, 4, 'n'));
}

TEST_F(PixelTest, WaterRipplesMoveSourceRowsByTheDistanceFromTheCentre) {
    Open(9, 9);
    ASSERT_EQ(Run("DisplayTransitionFX(2, #WATER2)\n"), kOk);
    ASSERT_EQ(Frames().size(), 120u);
    // Frame 30 of 120: amplitude 30, a = 10, weight 30 x 255 / 120 = 63.
    const Frame& f = Frames()[29];
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            // The distance from the centre pixel (4, 4) is cut to a whole number before it enters
            // the sine, so pixels in the same ring share one wave value.
            const int d = static_cast<int>(std::sqrt(static_cast<double>((x - 4) * (x - 4) + (y - 4) * (y - 4))));
            const int wave = static_cast<int>(std::sin((static_cast<double>(d) - 30) * 10 * M_PI / 180.0) * 30);
            // Rows are clamped here, not wrapped as the columns are in WATER3. At the centre the
            // wave is 25, so row 4 + 25 = 29 becomes the last row, 8.
            const int sy = std::min(8, std::max(0, y + wave));
            ASSERT_EQ(f.At(x, y), Mixed(OldPixel(x, sy), NewPixel(x, sy), 63)) << x << "," << y;
        }
}

// The swirl's sampling rule, for a w x h picture at total angle t.
void StrudelSource(int w, int h, int t, int px, int py, int* col, int* row) {
    // Positions are taken relative to the centre (w / 2, h / 2). The longer side m scales the
    // distance, so the weight below is 1 at the centre and falls with the square towards the rim:
    // in a 12 x 8 picture the corner (0, 0) has r = 7 and weight (5 / 12) squared, about 0.17.
    const int m = std::max(w, h), cx = w / 2, cy = h / 2, x = px - cx, y = py - cy;
    const int r = static_cast<int>(std::sqrt(static_cast<double>(x * x + y * y)));
    const double weight = (1.0 - static_cast<double>(r) / m) * (1.0 - static_cast<double>(r) / m);
    // The swirl winds up to a full turn at 360 and then unwinds, so it is gone again at 720: a
    // total of 496 twists like 224.
    const int s = t < 360 ? t : 720 - t;
    const double theta = 2 * M_PI * s / 360;
    // The angle is used in steps of 0.01, one step below the computed one. At the centre with t =
    // 176, theta is about 3.0718, so k = 307 and j = 306, an angle of 3.06. These roundings decide
    // which source pixel is hit, so their order matters.
    const int k = static_cast<int>(theta * weight / 0.01);
    const int j = k < 1 ? 0 : std::min(k - 1, 629);
    const double c = std::cos(j * 0.01), sn = std::sin(j * 0.01);
    // In C++ the remainder of a negative number is negative, so n is added before the second
    // remainder: -3 in a row of 8 becomes 5. In the sums below, h / 2 and w / 2 lead back from the
    // centre to picture coordinates.
    auto wrap = [](long v, int n) { return static_cast<int>(((v % n) + n) % n); };
    *row = wrap(static_cast<long>(c * y + sn * x + h + h / 2), h);
    *col = wrap(static_cast<long>(c * x - sn * y + w + w / 2), w);
}

TEST_F(PixelTest, StrudelSwirlsBothPicturesAboutTheCentre) {
    Open(12, 8);
    ASSERT_EQ(Run("DisplayTransitionFX(2, #STRUDEL, #FASTSPEED)\n"), kOk);
    // T = 16, 32, ... 720: 45 frames, the last one the new picture.
    ASSERT_EQ(Frames().size(), 45u);
    // Frames 22 and 30 have the totals 368 and 496 and so test the unwinding half. The weight of
    // the new picture grows over the whole run: 176 x 255 / 720 = 62 in frame 10, 130 in frame 22.
    for (int k : {0, 10, 22, 30}) {
        const int t = (k + 1) * 16, m = t * 255 / 720;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) {
                int col = 0, row = 0;
                StrudelSource(12, 8, t, x, y, &col, &row);
                ASSERT_EQ(Frames()[k].At(x, y), Mixed(OldPixel(col, row), NewPixel(col, row), m))
                    << "frame " << k << " at " << x << "," << y;
            }
    }
    EXPECT_EQ(SpellFrame(Frames()[44]), Filled(12, 8, 'n'));
}

TEST_F(PixelTest, DissolveShowsThePixelsWhoseThresholdTheLevelPassed) {
    Open(8, 4);
    // The same seed is set before the command and again before the test draws its own numbers. The
    // two agree only if the effect takes one number per pixel, row by row, and nothing else calls
    // rand before it.
    std::srand(11);
    ASSERT_EQ(Run("DisplayTransitionFX(2, #DISSOLVE, #NORMALSPEED)\n"), kOk);
    // Level 4, 8, ...; complete when it passes 252.
    ASSERT_EQ(Frames().size(), 64u);
    std::srand(11);
    int threshold[32];
    for (int& t : threshold) t = std::rand() % 255;
    // Thresholds run from 0 to 254. Frame 62 has level 252, so a pixel with threshold 252 or more
    // is still old there, and the next frame completes the picture.
    for (int k : {0, 10, 40, 62}) {
        std::string expected;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) expected += threshold[y * 8 + x] < (k + 1) * 4 ? 'n' : 'o';
            expected += '\n';
        }
        EXPECT_EQ(SpellFrame(Frames()[k]), expected) << k;
    }
    EXPECT_EQ(SpellFrame(Frames()[63]), Filled(8, 4, 'n'));
}

// The hand travels along the picture's edge from the middle of the top side. The first 6 steps are
// 4 to the right corner and 2 down, which uncovers the upper right quarter; each further frame
// adds another quarter.
TEST_F(PixelTest, ClockWipeSweepsClockwiseFromTwelve) {
    Open(8, 4);
    // Perimeter 24, 6 per frame: the hand reaches (8, 2), (4, 4), (0, 2).
    Spelling f = Spelt("#CLOCKWIPE", "6");
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0], Rows({"oooonnnn", "oooonnnn", "oooooooo", "oooooooo"}));
    EXPECT_EQ(f[1], Rows({"oooonnnn", "oooonnnn", "oooonnnn", "oooonnnn"}));
    EXPECT_EQ(f[2], Rows({"oooonnnn", "oooonnnn", "nnnnnnnn", "nnnnnnnn"}));
    EXPECT_EQ(f[3], Filled(8, 4, 'n'));
}

TEST_F(PixelTest, StarGrowsFromTheCentreUntilItHoldsTheCorners) {
    Open(20, 20);
    Spelling f = Spelt("#STAR", "10");
    // Outer radius 10, 20, ...: the inner pentagon holds the corners once
    // r / 2 x cos 36 reaches 14.14: r = 40.
    ASSERT_EQ(f.size(), 4u);
    // A spelled row is 20 letters and a line break, hence the factor 21.
    auto at = [&](int k, int x, int y) { return f[k][static_cast<size_t>(y) * 21 + x]; };
    EXPECT_EQ(at(0, 10, 10), 'n');
    EXPECT_EQ(at(0, 10, 2), 'n');   // in the upper point
    EXPECT_EQ(at(0, 13, 2), 'o');   // beside it
    EXPECT_EQ(at(0, 0, 0), 'o');
    // At r = 30 the inner pentagon reaches only 15 x 0.809 = 12.1, at r = 40 it reaches 16.2, so
    // the fourth frame is the first to cover the corners.
    EXPECT_EQ(f[3], Filled(20, 20, 'n'));
}

// Whether point (x, y) lies on the closed polygon: on its outline or
// inside it (crossing number).
bool Inside(const std::vector<std::pair<double, double>>& poly, double x, double y) {
    bool in = false;
    // Index j trails i by one and starts at the last point, so the edge that closes the polygon is
    // tested too. An empty polygon skips the loop and holds no point.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const auto [xi, yi] = poly[i];
        const auto [xj, yj] = poly[j];
        // The cross product is zero when the point lies on the line through the edge, and the box
        // test then limits that line to the edge itself. The exact comparison with 0 works because
        // SunFrames passes whole numbers.
        const double cross = (xj - xi) * (y - yi) - (yj - yi) * (x - xi);
        const bool between = std::min(xi, xj) <= x && x <= std::max(xi, xj) && std::min(yi, yj) <= y &&
                             y <= std::max(yi, yj);
        if (cross == 0 && between) return true;
        // An edge counts only if its ends lie on different sides of the height y, one end being
        // allowed to equal it. A corner is therefore not counted twice, and a level edge never
        // reaches the division by yj - yi.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// SUN's frames by the rule: the disc's outline for each frame until one
// holds the four corner pixels.
long SunFrames(int w, int h, int step) {
    const int longer = std::max(w, h);
    const double aspect = static_cast<double>(std::min(w, h)) / longer;
    // The step must be positive, since the loop ends only when the disc has grown over all four
    // corners.
    for (long k = 0;; ++k) {
        const int grown = static_cast<int>(k + 1) * step;
        // The longer side grows by the step and the shorter one in proportion, but to no less than
        // 3. For 64 x 40 with step 5, the first disc is 5 wide and 3 + 1 = 4 high.
        const int other = std::max(3, static_cast<int>(grown * aspect) + 1);
        int dw = w >= h ? grown : other, dh = w >= h ? other : grown;
        // Even sizes go up by one so that the disc has a middle pixel: 5 x 4 becomes 5 x 5,
        // centred on (31, 19).
        if (dw % 2 == 0) ++dw;
        if (dh % 2 == 0) ++dh;
        std::vector<std::pair<double, double>> poly;
        for (int a = 0; a <= 360; ++a) {
            // Sine and cosine are whole numbers scaled by 1024, and the division by 2048 below
            // also halves the diameter. For a width of 5 at angle 0, 5 x 1024 / 2048 = 2, so the
            // outline reaches column 33.
            const int c = static_cast<int>(1024 * std::cos(a * M_PI / 180));
            const int s = static_cast<int>(1024 * std::sin(a * M_PI / 180));
            poly.push_back({(w - dw) / 2 + dw / 2 + dw * c / 2048, (h - dh) / 2 + dh / 2 + dh * s / 2048});
        }
        if (Inside(poly, 0, 0) && Inside(poly, w - 1, 0) && Inside(poly, 0, h - 1) && Inside(poly, w - 1, h - 1))
            return k + 1;
    }
}

TEST_F(PixelTest, SunGrowsAnEllipticDiscUntilItHoldsTheCorners) {
    Open(64, 40);
    ASSERT_EQ(Run("DisplayTransitionFX(2, #SUN, #NORMALSPEED)\n"), kOk);
    const long frames = static_cast<long>(Frames().size());
    // The disc has no simple count formula, so the expected number comes from growing the outline
    // in SunFrames with the same step, 64 / 12 = 5.
    EXPECT_EQ(frames, SunFrames(64, 40, 64 / 12));
    // Each frame shows at least what the one before showed.
    for (long k = 1; k < frames; ++k)
        for (size_t i = 0; i < Frames()[k].pixels.size(); ++i)
            if (Frames()[k - 1].pixels[i] >> 16 == 0x20) {
                // A red byte of 0x20 marks the new picture and 0x10 the old one. A pixel that has
                // turned new has to stay new in the next frame.
                ASSERT_EQ(Frames()[k].pixels[i] >> 16, 0x20u) << k;
            }
    EXPECT_EQ(SpellFrame(Frames().back()), Filled(64, 40, 'n'));
    // The centre first, not the corners.
    EXPECT_EQ(Frames()[0].At(32, 20) >> 16, 0x20u);
    EXPECT_EQ(Frames()[0].At(0, 0) >> 16, 0x10u);
}

struct CountCase {
    const char* effect;
    long normal, fast, slow;
};

// Some counts worked out: CROSSFADE at fast speed has the opacities 175, 95, 15, 0, so 4 frames,
// and FADE and BLEND need twice as many for their way up and down. STRUDEL covers 720 in steps of
// 8, 16 and 4. STAR at normal speed needs 18 steps of 26, as 17 give only 442 of 466.4.
TEST_F(PixelTest, FrameCountsFollowTheStepRules) {
    Open(320, 200);
    const CountCase cases[] = {
        {"#PIXELZOOM1", 48, 48, 48},
        {"#PIXELZOOM2", 48, 48, 48},
        {"#CROSSFADE", 7, 4, 26},
        {"#FADE", 14, 8, 52},
        {"#BLEND", 14, 8, 52},
        {"#WATER1", 60, 60, 60},
        {"#WATER4", 120, 120, 120},
        {"#STRUDEL", 90, 45, 180},
        {"#DISSOLVE", 64, 32, 128},
        {"#CLOCKWIPE", 104, 70, 208},  // perimeter 1040 by 10, 15, 5
        {"#STAR", 18, 9, 36},          // steps 26, 53, 13 until 466.4
    };
    for (const CountCase& c : cases) {
        EXPECT_EQ(CountFrames(c.effect, "#NORMALSPEED"), c.normal) << c.effect;
        EXPECT_EQ(CountFrames(c.effect, "#FASTSPEED"), c.fast) << c.effect;
        EXPECT_EQ(CountFrames(c.effect, "#SLOWSPEED"), c.slow) << c.effect;
    }
    // SUN: steps 320 / 12, / 6, / 24.
    EXPECT_EQ(CountFrames("#SUN", "#NORMALSPEED"), SunFrames(320, 200, 26));
    // The steps here are 320 / 6 = 53 and 320 / 24 = 13, both cut to whole pixels.
    EXPECT_EQ(CountFrames("#SUN", "#FASTSPEED"), SunFrames(320, 200, 53));
    EXPECT_EQ(CountFrames("#SUN", "#SLOWSPEED"), SunFrames(320, 200, 13));
}

}  // namespace
}  // namespace kal::test
