// Collision: boxes, brushes and layers, down to the pixel through masks
// and alpha channels.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "imaging/picture_handles.h"
#include "layers_fixture.h"
#include "scene/collision.h"

namespace kal::test {
namespace {

// Solid pixel (x, y) of a shape in display coordinates, read the slow way.
bool SolidAt(const CollisionShape& s, int x, int y) {
    // Moves a display point into the shape's own picture. With the rectangle at (100, 50) and
    // source (5, 10), display point (105, 50) is column 10, row 10.
    const int mx = x - s.rect.x + s.srcX, my = y - s.rect.y + s.srcY;
    // A mask is asked before an alpha channel, and points outside either count as empty.
    if (s.mask) return mx >= 0 && my >= 0 && mx < s.mask->width && my < s.mask->height && MaskBit(*s.mask, mx, my);
    // Any alpha above 0 is solid, so even a barely visible pixel collides.
    if (s.alpha)
        return mx >= 0 && my >= 0 && mx < s.alpha->width && my < s.alpha->height &&
               s.alpha->data[my * s.alpha->bytesPerRow + mx] != 0;
    // Without mask or alpha the whole rectangle is solid; the caller asks just for points inside
    // it.
    return true;
}

// The reference answer for the random test: plain enough to check by eye, with no regard for
// speed.
bool SlowCollision(const CollisionShape& a, const CollisionShape& b) {
    if (!BoxesOverlap(a.rect, b.rect)) return false;
    if (!a.mask && !a.alpha && !b.mask && !b.alpha) return true;
    // A shared pixel lies in both rectangles, so scanning their intersection is enough.
    const Rect o = Intersect(a.rect, b.rect);
    for (int y = o.y; y < o.y + o.height; ++y)
        for (int x = o.x; x < o.x + o.width; ++x)
            if (SolidAt(a, x, y) && SolidAt(b, x, y)) return true;
    return false;
}

TEST(PixelCollision, AgreesWithAPixelByPixelScanForEveryPairOfKinds) {
    // A fixed seed, so that a failing round comes back on the next run.
    std::mt19937 random(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int hits = 0, misses = 0;
    for (int round = 0; round < 3000; ++round) {
        // The handles own the pictures that the shapes point to, so they have to live until the
        // round's last comparison.
        MaskHandle masks[2];
        AlphaChannelHandle alphas[2];
        CollisionShape s[2];
        for (int k = 0; k < 2; ++k) {
            const int w = pick(1, 90), h = pick(1, 12);
            s[k].rect = Rect{pick(-20, 60), pick(-5, 10), w, h};
            s[k].srcX = pick(0, 3);
            s[k].srcY = pick(0, 2);
            // Sparse coverage, so that both results occur.
            const int kind = pick(0, 2), density = pick(1, 40);
            if (kind == 1) {
                // 3 columns and 2 rows larger than the rectangle, the most that srcX and srcY can
                // be: the last column read is at most 3 + w - 1, still inside.
                masks[k].reset(AllocMask(w + 3, h + 2, true));
                // density counts in thousandths, so between 0.1 and 4 percent of the pixels are
                // set.
                for (int y = 0; y < h + 2; ++y)
                    for (int x = 0; x < w + 3; ++x) SetMaskBit(*masks[k], x, y, pick(0, 999) < density);
                s[k].mask = masks[k].get();
            } else if (kind == 2) {
                alphas[k].reset(AllocAlphaChannel(w + 3, h + 2, true));
                for (int i = 0; i < (w + 3) * (h + 2); ++i)
                    alphas[k]->data[i] = pick(0, 999) < density ? static_cast<uint8_t>(pick(1, 255)) : 0;
                s[k].alpha = alphas[k].get();
            }
        }
        const bool expected = SlowCollision(s[0], s[1]);
        ASSERT_EQ(PixelCollision(s[0], s[1]), expected) << "round " << round;
        // Swapping the shapes must not change the answer, also when their kinds differ.
        ASSERT_EQ(PixelCollision(s[1], s[0]), expected) << "round " << round;
        (expected ? hits : misses)++;
    }
    // Guards the test itself: if nearly all rounds ended alike, agreement would prove little.
    EXPECT_GT(hits, 300);
    EXPECT_GT(misses, 300);
}

TEST(PixelCollision, BoxesOverlapOnlyWhenTheyShareAPixel) {
    struct Case {
        Rect a, b;
        bool overlap;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 5}, false},  // x1 + w1 = x2: they only touch
        {{0, 0, 10, 10}, {9, 9, 5, 5}, true},
        {{0, 0, 10, 10}, {0, 10, 10, 10}, false},
        {{5, 5, 1, 1}, {5, 5, 1, 1}, true},
        {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, false},
        {{INT32_MIN, 0, INT32_MAX, 1}, {-2, 0, 1, 1}, true},
    };
    // The rows at the 32-bit limits need sums wider than 32 bits. In the last one the box ends at
    // INT32_MIN + INT32_MAX = -1, so its last column is -2, the other box's only column.
    for (const Case& c : cases) {
        EXPECT_EQ(BoxesOverlap(c.a, c.b), c.overlap) << c.a.x << "," << c.b.x;
        EXPECT_EQ(BoxesOverlap(c.b, c.a), c.overlap) << c.a.x << "," << c.b.x;
    }
}

class CollisionCommand : public LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        // 1: a 30 x 30 ring (hole 10 x 10 at (10, 10)); 2: a 4 x 4 square; 3:
        // plain; 4: alpha 0 except its right half.
        Ok("CreateBrush(1, 30, 30, $FF0000)\nCreateBrush(9, 10, 10, 0)\n"
           "SelectBrush(1)\nDisplayBrush(9, 10, 10)\nEndSelect()\nSetBrushTransparency(1, 0)\n"
           "CreateBrush(2, 4, 4, $FFFFFF)\nSetBrushTransparency(2, $000001)\nCreateBrush(3, 20, 20)\n"
           "CreateBrush(4, 20, 20, $00FF00)\nCreateBrush(8, 10, 20)\n"
           "SelectAlphaChannel(4)\nSetAlphaIntensity(0)\nDisplayBrush(8, 0, 0)\nEndSelect()");
    }
    std::string Results(const std::string& script) {
        // Drops what earlier scripts printed, so the result holds this script's lines alone.
        output.clear();
        Ok(script);
        return output;
    }
};

TEST_F(CollisionCommand, ReportsTrueOrFalseByKind) {
    struct Case {
        const char* test;
        const char* result;
    } cases[] = {
        {"#BOX, 0, 0, 10, 10, 10, 0, 10, 10", "0"},
        {"#BOX, 0, 0, 10, 10, 9, 0, 10, 10", "1"},
        {"#BRUSH, 3, 0, 0, 3, 19, 19", "1"},  // no masks: the rectangles decide
        {"#BRUSH, 3, 0, 0, 3, 20, 0", "0"},
        {"#BRUSH, 1, 0, 0, 2, 13, 13", "0"},  // inside the hole
        {"#BRUSH, 1, 0, 0, 2, 18, 13", "1"},  // over the ring
        {"#BRUSH, 4, 0, 0, 2, 4, 4", "0"},    // alpha 0
        {"#BRUSH, 4, 0, 0, 2, 8, 4", "1"},    // reaches the visible half
        {"#BRUSH, 4, 0, 0, 1, -10, 0", "1"},
    };
    // Brush 2 at x = 8 covers columns 8 to 11 and so reaches brush 4's visible half, which starts
    // at 10; at x = 4 it ends at 7.
    for (const Case& c : cases)
        EXPECT_EQ(Results(std::string("out(Collision(") + c.test + "))"), std::string(c.result) + "\n") << c.test;
}

TEST_F(CollisionCommand, LayersCollideWhereTheyShowTheirPixels) {
    // The ring's hole covers 60 to 69 on the display both ways, and the square 63 to 66, so the
    // rectangles overlap but no pixels meet.
    Ok("EnableLayers()\nDisplayBrush(1, 50, 50)\nDisplayBrush(2, 63, 63)\nDisplayBrushPart(1, 5, 10, 100, 50, 10, 10)");
    EXPECT_EQ(Results("out(Collision(#LAYER, 1, 2))"), "0\n");
    Ok("ShowLayer(2, 51, 51)");
    EXPECT_EQ(Results("out(Collision(#LAYER, 1, 2))"), "1\n");
    // The part shows columns 5..14 of the ring's rows 10..19: solid up to
    // column 9, the hole from column 10 (105 on the display).
    Ok("ShowLayer(2, 100, 50)");
    // The square covers 100 to 103, which are the ring's solid columns 5 to 8.
    EXPECT_EQ(Results("out(Collision(#LAYER, 2, 3))"), "1\n");
    Ok("SetLayerName(2, \"dot\")\nShowLayer(2, 105, 50)");
    // At 105 to 108 it lies over columns 10 to 13, inside the hole. The name must find the same
    // layer as its number.
    EXPECT_EQ(Results("out(Collision(#LAYER, \"dot\", 3))"), "0\n");
}

}  // namespace
}  // namespace kal::test
