// The span flood fill: its rules on small drawn pictures, position and
// range checks, other depths, and large pictures against a plain
// 4-neighbour search.
#include "imaging/transform/flood_fill.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "imaging/position.h"
#include "transform_fixtures.h"

namespace kal {
namespace {

using test::BitmapPtr;

// Checks the flood fill in two ways. Small pictures are drawn as text, filled and read back as
// text, which keeps the rules visible. Larger ones go through ExpectFilled, which has Reach work
// out the area with a simple queue search and then compares every pixel. The two agree only if no
// pixel has the fill colour beforehand, since such pixels change how the fill spreads; pictures
// containing them appear only in the text cases, where the expected result is written out.
constexpr uint32_t kBorder = 0x000000, kOther = 0xFFFFFF, kSecond = 0x00FF00, kFill = 0x0000FF;

// '#' border, '.' and 'o' two other colours, 'F' the fill colour.
uint32_t ColourOf(char c) {
    switch (c) {
        case '#': return kBorder;
        case 'o': return kSecond;
        case 'F': return kFill;
        default: return kOther;
    }
}
char CharOf(uint32_t v) {
    switch (v) {
        case kBorder: return '#';
        case kSecond: return 'o';
        case kFill: return 'F';
        // A value that is none of the drawing colours also reads back as '.'.
        default: return '.';
    }
}
BitmapPtr Draw(const std::vector<std::string>& rows) {
    // The first row sets the width, so there must be at least one row and the others must be as
    // long.
    BitmapPtr b = test::SolidBitmap(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), 0);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[0].size(); ++x) BitmapRow(*b, y)[x] = ColourOf(rows[y][x]);
    return b;
}
std::vector<std::string> Read(const Bitmap& b) {
    std::vector<std::string> rows(b.height, std::string(b.width, '?'));
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) rows[y][x] = CharOf(BitmapRow(b, y)[x]);
    return rows;
}

TEST(FloodFillBitmap, SpanRules) {
    struct Case { const char* what; std::vector<std::string> before; int32_t x, y; std::vector<std::string> after; };
    // A span runs left and right until a border pixel or the picture's edge, passing over pixels
    // that already have the fill colour. A neighbouring row is entered only where a pixel is
    // neither border nor fill. So "..F..#" fills up to column 4 and goes down through the gap
    // there, while a full row of 'F' keeps the row beneath it untouched.
    const Case cases[] = {
        {"start on the border colour changes nothing", {"#...", "#..."}, 0, 1, {"#...", "#..."}},
        {"enclosed area, every other colour inside",
         {"#####", "#.o.#", "#.#.#", "#o..#", "#####"}, 1, 1,
         {"#####", "#FFF#", "#F#F#", "#FFF#", "#####"}},
        {"start at the picture's corner runs to its edges", {"..#.", "..#.", "###."}, 0, 0, {"FF#.", "FF#.", "###."}},
        {"start at the right edge", {"#..", "#.#", "##."}, 2, 0, {"#FF", "#F#", "##."}},
        {"neighbours only, not diagonals", {"#.#", ".#."}, 1, 0, {"#F#", ".#."}},
        {"spans run through fill-coloured pixels", {"..F..#", "####.#"}, 0, 0, {"FFFFF#", "####F#"}},
        {"to the left as well", {"#.F..#", "#.####"}, 4, 0, {"#FFFF#", "#F####"}},
        {"rows of the fill colour are not entered again", {"......", "FFFFFF", "......"}, 2, 0,
         {"FFFFFF", "FFFFFF", "......"}},
        {"a fill-coloured start pixel still fills its span", {"#F.#.", "#.#.."}, 1, 0, {"#FF#.", "#F#.."}},
        {"a winding corridor", {"......", "#####.", "......", ".#####", "......"}, 0, 0,
         {"FFFFFF", "#####F", "FFFFFF", "F#####", "FFFFFF"}},
    };
    for (const Case& c : cases) {
        BitmapPtr b = Draw(c.before);
        // Starting on the border is no error: the call still returns kOk and the picture stays as
        // it was.
        ASSERT_EQ(FloodFillBitmap(b.get(), c.x, c.y, kBorder, kFill), kOk) << c.what;
        EXPECT_EQ(Read(*b), c.after) << c.what;
    }
}

TEST(FloodFillBitmap, FillingWithTheBorderColourEnds) {
    BitmapPtr b = Draw({"....", ".##.", "...."});
    // Here a filled pixel turns into border and so stops the fill from coming back to it. The
    // whole outer ring is connected and joins the two wall pixels in one colour.
    ASSERT_EQ(FloodFillBitmap(b.get(), 0, 0, kBorder, kBorder), kOk);
    EXPECT_EQ(Read(*b), (std::vector<std::string>{"####", "####", "####"}));
}

TEST(FloodFillBitmap, StartPositionsOfTheBrushCommand) {
    struct Case { int32_t x, y; ErrorCode expected; int32_t filledX, filledY; };
    // In a 4 x 3 brush a 1 x 1 object at the right and bottom sits at (3, 2), and centred it sits
    // at column (4 - 1) / 2 = 1. An offset is added to the resolved place, so kPosTop - 1 is row
    // -1 and kPosRight + 1 is column 4, just outside. A filled position of -1, -1 matches no
    // pixel, which means that nothing may change.
    const Case cases[] = {
        {kPosRight, kPosBottom, kOk, 3, 2},      // resolved against the brush for a 1 x 1 object
        {kPosCenter, kPosTop + 1, kOk, 1, 1},
        {-1, 0, kErrNegativeCoords, -1, -1},
        {0, kPosTop - 1, kErrNegativeCoords, -1, -1},
        {4, 0, kErrCoordsRange, -1, -1},
        {kPosRight + 1, 0, kErrCoordsRange, -1, -1},
        {0, 3, kErrCoordsRange, -1, -1},
    };
    for (const Case& c : cases) {
        // Single pixels walled in: only the start pixel can change.
        test::OwnedPicture pic(Draw({"####", "#.##", "###."}));
        EXPECT_EQ(ApplyFloodFill(pic.p, c.x, c.y, kBorder, kFill), c.expected) << c.x << "," << c.y;
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x)
                if (x == c.filledX && y == c.filledY) EXPECT_EQ(BitmapRow(*pic.p.bitmap, y)[x], kFill);
                else EXPECT_NE(BitmapRow(*pic.p.bitmap, y)[x], kFill) << x << "," << y;
    }
    test::OwnedPicture empty;
    EXPECT_EQ(ApplyFloodFill(empty.p, 0, 0, kBorder, kFill), kErrCannotLock);
}

// Without fill-coloured pixels beforehand the fill is the 4-connected area
// of non-border pixels around the start.
std::vector<bool> Reach(const Bitmap& b, int32_t sx, int32_t sy, uint32_t border) {
    std::vector<bool> seen(static_cast<size_t>(b.width) * b.height);
    auto px = [&](int32_t x, int32_t y) { return test::Raw(b, x, y); };
    // A start on the border reaches nothing, so the caller then expects an unchanged picture.
    if (px(sx, sy) == border) return seen;
    std::deque<std::pair<int32_t, int32_t>> queue{{sx, sy}};
    seen[sy * b.width + sx] = true;
    while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        const int32_t nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k) {
            if (nx[k] < 0 || ny[k] < 0 || nx[k] >= b.width || ny[k] >= b.height) continue;
            const size_t i = static_cast<size_t>(ny[k]) * b.width + nx[k];
            if (seen[i] || px(nx[k], ny[k]) == border) continue;
            // Marking a pixel when it is queued, not when it is taken out, keeps it from being
            // queued again by its other neighbours.
            seen[i] = true;
            queue.emplace_back(nx[k], ny[k]);
        }
    }
    return seen;
}

void ExpectFilled(const BitmapPtr& before, int32_t x, int32_t y, const char* what) {
    // Reach compares raw pixel values, so the border colour has to be converted to the picture's
    // format first.
    const std::vector<bool> reach = Reach(*before, x, y, ColorToPixel(kBorder, before->pixelFormat));
    // The fill works on a copy, because the comparison below still needs the unfilled pixels for
    // everything outside the area.
    BitmapPtr after = test::DepthBitmap(before->width, before->height, before->bytesPerPixel, before->pixelFormat);
    for (int32_t j = 0; j < before->height; ++j)
        for (int32_t i = 0; i < before->width; ++i) test::SetRaw(*after, i, j, test::Raw(*before, i, j));
    ASSERT_EQ(FloodFillBitmap(after.get(), x, y, kBorder, kFill), kOk) << what;
    int wrong = 0;
    for (int32_t j = 0; j < before->height; ++j)
        for (int32_t i = 0; i < before->width; ++i) {
            const uint32_t expected = reach[j * before->width + i] ? ColorToPixel(kFill, before->pixelFormat)
                                                                   : test::Raw(*before, i, j);
            // Only the first three wrong pixels are reported; otherwise a broken fill of a large
            // picture could print millions of lines. The count rises only on a mismatch, because
            // && skips it for correct pixels.
            if (test::Raw(*after, i, j) != expected && ++wrong < 4) ADD_FAILURE() << what << " at " << i << "," << j;
        }
}

TEST(FloodFillBitmap, RandomPicturesAtEveryDepth) {
    struct Format { int32_t bpp, format; };
    for (const Format f : {Format{4, kXRGB32}, Format{3, kBGR24}, Format{2, kRGB555}}) {
        // A fixed seed for each format gives the same pictures on every run, so a failure can be
        // repeated.
        std::mt19937 rng(7 + f.format);
        for (int density : {30, 45, 55}) {
            BitmapPtr b = test::DepthBitmap(97, 61, f.bpp, f.format, kOther);
            for (int32_t y = 0; y < 61; ++y)
                for (int32_t x = 0; x < 97; ++x) {
                    // r runs from 0 to 99, so density is the percentage of border pixels. At 30,
                    // the multiples of 7 from 35 to 98 add ten percent in the second colour, which
                    // the fill must treat like any other non-border colour.
                    const uint32_t r = rng() % 100;
                    if (r < static_cast<uint32_t>(density)) test::SetColour(*b, x, y, kBorder);
                    else if (r % 7 == 0) test::SetColour(*b, x, y, kSecond);
                }
            // The start may have been drawn as border, and then the fill would have nothing to do.
            test::SetColour(*b, 48, 30, kOther);
            ExpectFilled(b, 48, 30, "random");
        }
    }
}

TEST(FloodFillBitmap, FullHdAreasWithoutRecursion) {
    const int32_t W = 1920, H = 1080;
    {
        BitmapPtr plain = test::SolidBitmap(W, H, kOther);
        ASSERT_EQ(FloodFillBitmap(plain.get(), 700, 500, kBorder, kFill), kOk);
        // The steps share no factor with the picture's sides, so the samples spread over many rows
        // and columns; the last corner, which they miss, is checked separately.
        for (int32_t y = 0; y < H; y += 97)
            for (int32_t x = 0; x < W; x += 89) ASSERT_EQ(BitmapRow(*plain, y)[x], kFill);
        EXPECT_EQ(BitmapRow(*plain, H - 1)[W - 1], kFill);
    }
    // One corridor winding through every row (walls with a gap at alternate ends).
    BitmapPtr maze = test::SolidBitmap(W, H, kOther);
    // Odd rows are walls: row 1 is open only at the right end, row 3 only at the left, and so on.
    // The 540 open rows and 540 gaps form a single path of 1,037,340 pixels, far too long for one
    // call level per step.
    for (int32_t y = 1; y < H; y += 2)
        for (int32_t x = 0; x < W; ++x)
            if ((y / 2) % 2 ? x != 0 : x != W - 1) BitmapRow(*maze, y)[x] = kBorder;
    ExpectFilled(maze, 0, 0, "maze");
    // A comb: columns hanging from the top row, each its own run in every row.
    BitmapPtr comb = test::SolidBitmap(W, H, kOther);
    // Below row 0 every odd column is border, which leaves 960 open columns joined only at the
    // top. The fill starts at the foot of the first, climbs to row 0 and must come down all the
    // others.
    for (int32_t y = 1; y < H; ++y)
        for (int32_t x = 1; x < W; x += 2) BitmapRow(*comb, y)[x] = kBorder;
    ExpectFilled(comb, 0, H - 1, "comb");
}

}  // namespace
}  // namespace kal
