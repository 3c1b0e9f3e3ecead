/*
 * Checks rectangle intersection, offsetting, containment and the clipping of block copies. Tables
 * pin down hand-worked cases, many at the limits of 32-bit coordinates, where adding position and
 * size no longer fits. ClipBlitRect is also run on thousands of small random copies and compared
 * with a cell-by-cell model built on Rect::Contains, so that test relies on Contains being right.
 */
#include "imaging/rect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace kal {
namespace {

constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;

TEST(Rect, IntersectTable) {
    struct Case { const char* what; Rect a, b, expected; };
    const Case cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 3, 10, 10}, {5, 3, 5, 7}},
        {"inside", {0, 0, 10, 10}, {2, 2, 3, 3}, {2, 2, 3, 3}},
        {"edges touch", {0, 0, 10, 10}, {10, 0, 5, 5}, {}},
        {"apart", {0, 0, 10, 10}, {-20, -20, 5, 5}, {}},
        {"empty input", {0, 0, 0, 10}, {0, 0, 10, 10}, {}},
        {"negative size", {0, 0, -5, 10}, {-10, 0, 20, 10}, {}},
        // Edges beyond 32 bits meet without overflowing.
        {"far right", {kMax - 1, 0, kMax, 1}, {kMax - 3, 0, 3, 1}, {kMax - 1, 0, 1, 1}},
        {"lower half of the plane", {kMin, kMin, kMax, kMax}, {-5, -5, 10, 10}, {-5, -5, 4, 4}},
        {"both halves", {kMin, 0, kMax, 1}, {-2, 0, kMax, 1}, {-2, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        const Rect r = Intersect(c.a, c.b);
        // For an empty result only emptiness is compared with the table, so its position is left
        // open.
        if (c.expected.Empty()) {
            EXPECT_TRUE(r.Empty()) << c.what;
        } else {
            EXPECT_EQ(r, c.expected) << c.what;
        }
        // Swapping the arguments has to give an equal result, for empty cases too.
        EXPECT_EQ(Intersect(c.b, c.a), r) << c.what << " (swapped)";
    }
}

TEST(Rect, OffsetStaysOnThePlane) {
    EXPECT_EQ(Offset(Rect{1, 2, 3, 4}, 10, -20), (Rect{11, -18, 3, 4}));
    // Moved partly past the last coordinate: the part still on the plane.
    EXPECT_EQ(Offset(Rect{0, 0, 10, 1}, kMax - 4, 0), (Rect{kMax - 4, 0, 5, 1}));
    // The ten columns would start at kMin - 5; the five before kMin are lost and five remain.
    EXPECT_EQ(Offset(Rect{0, 0, 10, 1}, static_cast<int64_t>(kMin) - 5, 0), (Rect{kMin, 0, 5, 1}));
    // Cut down to 32 bits this distance would be 0 and the rectangle would seem not to move, so
    // the sum has to be made in 64 bits.
    EXPECT_TRUE(Offset(Rect{0, 0, 10, 1}, int64_t{1} << 32, 0).Empty());
    EXPECT_TRUE(Offset(Rect{}, 1, 1).Empty());
}

TEST(Rect, Contains) {
    const Rect outer{0, 0, 10, 10};
    EXPECT_TRUE(outer.Contains({0, 0, 10, 10}));
    // An empty rectangle lies inside any other, as it has no cell that could be outside.
    EXPECT_TRUE(outer.Contains({}));
    // Columns 1 to 10 stick out by one, because the right edge at 10 is exclusive.
    EXPECT_FALSE(outer.Contains({1, 1, 10, 1}));
    EXPECT_FALSE(outer.Contains({-1, 0, 2, 2}));
    EXPECT_FALSE(Rect{}.Contains({0, 0, 1, 1}));
}

TEST(ClipBlitRect, CutsBothSidesTogether) {
    // BlitRect lists source x and y, width, height, then destination x and y. A cut on one side
    // has to move the other as well: with the destination at -10 and width 30, ten columns go,
    // leaving source x 10, width 20 and destination x 0.
    struct Case { const char* what; BlitRect in; Rect src, dst; bool ok; BlitRect out; };
    const Case cases[] = {
        {"fits", {1, 2, 3, 4, 5, 6}, {0, 0, 10, 10}, {0, 0, 10, 10}, true, {1, 2, 3, 4, 5, 6}},
        {"left of the destination", {0, 0, 30, 5, -10, 0}, {0, 0, 40, 40}, {0, 0, 100, 100}, true,
         {10, 0, 20, 5, 0, 0}},
        {"negative source origin", {-3, -1, 10, 10, 0, 0}, {0, 0, 40, 40}, {0, 0, 100, 100}, true,
         {0, 0, 7, 9, 3, 1}},
        {"cut by the source", {30, 0, 50, 5, 0, 0}, {0, 0, 40, 40}, {0, 0, 100, 100}, true, {30, 0, 10, 5, 0, 0}},
        {"region not at the origin", {0, 0, 20, 20, 90, 90}, {0, 0, 20, 20}, {100, 100, 50, 50}, true,
         {10, 10, 10, 10, 100, 100}},
        {"right of the destination", {0, 0, 10, 10, 100, 0}, {0, 0, 40, 40}, {0, 0, 100, 100}, false, {}},
        {"empty size", {0, 0, 0, 10, 0, 0}, {0, 0, 40, 40}, {0, 0, 100, 100}, false, {}},
        {"far apart origins", {0, 0, 10, 10, kMin, kMax}, {0, 0, 40, 40}, {0, 0, 100, 100}, false, {}},
        {"extreme sizes", {kMax, kMax, kMax, kMax, kMin, kMin}, {kMin, kMin, kMax, kMax}, {kMin, kMin, kMax, kMax},
         false, {}},
        {"source far right", {kMax - 2, 0, kMax, 1, 0, 0}, {0, 0, kMax, 1}, {0, 0, 100, 1}, true,
         {kMax - 2, 0, 2, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        BlitRect r = c.in;
        ASSERT_EQ(ClipBlitRect(r, c.src, c.dst), c.ok) << c.what;
        if (!c.ok) {
            // When nothing is left to copy, the source rectangle has to keep its old values.
            EXPECT_EQ(r.Source(), c.in.Source()) << c.what << ": unchanged";
            continue;
        }
        EXPECT_EQ(r.Source(), c.out.Source()) << c.what;
        EXPECT_EQ(r.Destination(), c.out.Destination()) << c.what;
    }
}

// Every small case against a column-by-column check: column i of the copy is
// kept exactly when its source and destination columns lie inside both.
TEST(ClipBlitRect, MatchesAColumnByColumnCheck) {
    // The fixed seed repeats the same cases on each run, so a reported case number can be found
    // again.
    std::mt19937 rng(11);
    // Sizes from -2 upward bring in empty and negative rectangles, and the small range makes
    // partial overlaps frequent.
    std::uniform_int_distribution<int32_t> pos(-12, 12), size(-2, 14);
    for (int n = 0; n < 4000; ++n) {
        const BlitRect in{pos(rng), pos(rng), size(rng), size(rng), pos(rng), pos(rng)};
        const Rect src{pos(rng), pos(rng), size(rng), size(rng)}, dst{pos(rng), pos(rng), size(rng), size(rng)};
        // Cell (i, j) counts as kept if its 1 x 1 square lies inside both regions, which needs
        // none of the clipping arithmetic under test.
        auto kept = [&](int32_t i, int32_t j) {
            const Rect s{in.srcX + i, in.srcY + j, 1, 1}, d{in.dstX + i, in.dstY + j, 1, 1};
            return src.Contains(s) && dst.Contains(d);
        };
        BlitRect r = in;
        const bool ok = ClipBlitRect(r, src, dst);
        int32_t count = 0;
        for (int32_t j = 0; j < in.h; ++j)
            for (int32_t i = 0; i < in.w; ++i) {
                // The clipped source origin minus the original one is the number of columns cut on
                // the left. If 3 were cut and 7 remain, i from 3 to 9 is inside. A refused copy
                // has no cell inside.
                const bool inside = ok && i >= r.srcX - in.srcX && i < r.srcX - in.srcX + r.w &&
                                    j >= r.srcY - in.srcY && j < r.srcY - in.srcY + r.h;
                ASSERT_EQ(kept(i, j), inside) << "case " << n << " at " << i << "," << j;
                count += inside;
            }
        // Success has to mean that at least one cell is left; for an empty input the loops do not
        // run and the count stays 0.
        ASSERT_EQ(ok, count > 0) << "case " << n;
        if (ok) {
            // An equal distance between source and destination shows that both origins moved by
            // the same amount, so each remaining cell still lands where it did before.
            ASSERT_EQ(r.dstX - r.srcX, in.dstX - in.srcX) << "case " << n;
            ASSERT_EQ(r.dstY - r.srcY, in.dstY - in.srcY) << "case " << n;
        }
    }
}

}  // namespace
}  // namespace kal
