#include <gtest/gtest.h>

#include "imaging/clip.h"
#include "imaging/position.h"
#include "scene_fixture.h"

namespace kal {
namespace {

using ClipBlitTest = test::SceneFixture;

TEST_F(ClipBlitTest, AgainstDestinationAndSource) {
    struct Case { BlitRect in; bool ok; BlitRect out; };
    const Case cases[] = {
        // dx = -10, w = 30: 20 columns from source column 10.
        {{0, 0, 30, 5, -10, 0}, true, {10, 0, 20, 5, 0, 0}},
        {{0, 0, 50, 50, 90, 130}, true, {0, 0, 10, 20, 90, 130}},  // source, then destination
        {{30, 0, 50, 5, 0, 0}, true, {30, 0, 10, 5, 0, 0}},        // cut by the source (40 wide)
        {{0, 0, 10, 10, 100, 0}, false, {}},                       // right of the destination
        {{0, 0, 10, 10, -10, 0}, false, {}},                       // wholly left
        {{0, 0, 10, 10, INT32_MIN, INT32_MAX}, false, {}},         // no overflow
    };
    for (const Case& c : cases) {
        BlitRect r = c.in;
        ASSERT_EQ(ClipBlit(r, 40, 40, 100, 150, true), c.ok) << c.in.dstX << "," << c.in.dstY;
        if (!c.ok) continue;
        EXPECT_EQ(r.srcX, c.out.srcX);
        EXPECT_EQ(r.srcY, c.out.srcY);
        EXPECT_EQ(r.w, c.out.w);
        EXPECT_EQ(r.h, c.out.h);
        EXPECT_EQ(r.dstX, c.out.dstX);
        EXPECT_EQ(r.dstY, c.out.dstY);
    }
}

TEST_F(ClipBlitTest, AgainstClipRegionUnlessToldNot) {
    hasClip = true;
    clip = ClipRegionView{100, 100, 50, 50, nullptr};
    // A 20 x 20 picture at (90, 90): its bottom-right 10 x 10 at (100, 100).
    BlitRect r{0, 0, 20, 20, 90, 90};
    ASSERT_TRUE(ClipBlit(r, 20, 20, 640, 480, true));
    EXPECT_EQ(r.srcX, 10);
    EXPECT_EQ(r.srcY, 10);
    EXPECT_EQ(r.w, 10);
    EXPECT_EQ(r.h, 10);
    EXPECT_EQ(r.dstX, 100);
    BlitRect far{0, 0, 20, 20, 140, 145};
    ASSERT_TRUE(ClipBlit(far, 20, 20, 640, 480, true));
    EXPECT_EQ(far.w, 10);
    EXPECT_EQ(far.h, 5);
    BlitRect plain{0, 0, 20, 20, 90, 90};
    ASSERT_TRUE(ClipBlit(plain, 20, 20, 640, 480, false));
    EXPECT_EQ(plain.w, 20);
}

using ResolveTest = test::SceneFixture;

TEST_F(ResolveTest, ConstantsWithOffsetsAgainstAGivenArea) {
    struct Case { int32_t value; int32_t x, y; };  // object 30 x 20 in 200 x 100
    const Case cases[] = {
        {kPosCenter, 85, 40},
        {kPosCenter + 7, 92, 47},
        {kPosCenter - 4999, 85 - 4999, 40 - 4999},
        {kPosLeft + 3, 3, kPosLeft + 3},      // a horizontal constant is a plain y
        {kPosRight - 2, 168, kPosRight - 2},
        {kPosLeftOut, -30, kPosLeftOut},
        {kPosRightOut + 1, 201, kPosRightOut + 1},
        {kPosTop, kPosTop, 0},
        {kPosBottom + 4999, kPosBottom + 4999, 80 + 4999},
        {kPosTopOut, kPosTopOut, -20},
        {kPosBottomOut - 1, kPosBottomOut - 1, 99},
        {kPosCenter + 5000, kPosCenter + 5000, kPosCenter + 5000},  // outside every range
        {-5, -5, -5},
        {1234, 1234, 1234},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveX(c.value, 30, 200), c.x) << c.value;
        EXPECT_EQ(ResolveY(c.value, 20, 100), c.y) << c.value;
    }
    // Truncation toward zero when the object is larger than the area.
    EXPECT_EQ(ResolveX(kPosCenter, 31, 0 + 30), 0);
    EXPECT_EQ(ResolveX(kPosCenter, 33, 30), -1);
}

TEST_F(ResolveTest, AreaZeroMeansTheTargetOrItsClipRegion) {
    EXPECT_EQ(ResolveX(kPosCenter, 20, 0), 90);   // 200 wide target
    EXPECT_EQ(ResolveY(kPosBottom, 10, 0), 140);  // 150 high
    hasClip = true;
    clip = ClipRegionView{100, 40, 60, 30, nullptr};
    EXPECT_EQ(ResolveX(kPosCenter, 20, 0), 120);
    EXPECT_EQ(ResolveX(kPosRightOut, 20, 0), 160);
    EXPECT_EQ(ResolveY(kPosTop + 2, 10, 0), 42);
    // A given area never adds the clip origin.
    EXPECT_EQ(ResolveX(kPosLeft, 20, 50), 0);
}

}  // namespace
}  // namespace kal
