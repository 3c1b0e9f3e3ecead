// Decoration layout, outlines, the rotation rule and the arc angles.
#include <gtest/gtest.h>

#include "draw/arc.h"
#include "draw/decoration.h"
#include "draw/outline.h"
#include "draw/shape_geometry.h"

namespace kal::test {
namespace {

struct LayoutCase {
    int32_t direction;
    int32_t left, top, width, height;  // the picture relative to the shape
    int32_t shapeX, shapeY, shadowX, shadowY;
};

// A 10 x 10 shape with a shadow of 4 and no edge, in every direction.
TEST(Decorations, ShadowInEachDirectionMovesPictureShapeAndShadow) {
    const LayoutCase cases[] = {
        {0, 0, -4, 10, 14, 0, 4, 0, 0},   // north
        {1, 0, -4, 14, 14, 0, 4, 4, 0},   // north-east
        {2, 0, 0, 14, 10, 0, 0, 4, 0},    // east
        {3, 0, 0, 14, 14, 0, 0, 4, 4},    // south-east
        {4, 0, 0, 10, 14, 0, 0, 0, 4},    // south
        {5, -4, 0, 14, 14, 4, 0, 0, 4},   // south-west
        {6, -4, 0, 14, 10, 4, 0, 0, 0},   // west
        {7, -4, -4, 14, 14, 4, 4, 0, 0},  // north-west
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.direction);
        const DecoratedLayout l = LayOutDecorations(10, 10, Decoration{0, 4, c.direction});
        EXPECT_EQ(l.left, c.left);
        EXPECT_EQ(l.top, c.top);
        EXPECT_EQ(l.width, c.width);
        EXPECT_EQ(l.height, c.height);
        EXPECT_EQ(l.shapeX, c.shapeX);
        EXPECT_EQ(l.shapeY, c.shapeY);
        EXPECT_EQ(l.shadowX, c.shadowX);
        EXPECT_EQ(l.shadowY, c.shadowY);
    }
}

TEST(Decorations, EdgeGrowsTheShapeOnEverySideUnderTheShadow) {
    const DecoratedLayout l = LayOutDecorations(10, 6, Decoration{2, 3, 3});
    EXPECT_EQ(l.edgedWidth, 14);
    EXPECT_EQ(l.edgedHeight, 10);
    EXPECT_EQ(l.width, 17);
    EXPECT_EQ(l.height, 13);
    EXPECT_EQ(l.left, -2);
    EXPECT_EQ(l.top, -2);
    EXPECT_EQ(l.shapeX, 2);
    EXPECT_EQ(l.shapeY, 2);
    EXPECT_EQ(l.shadowX, 3);
    EXPECT_EQ(l.shadowY, 3);
}

TEST(Outlines, AngleStepFollowsTheRadius) {
    const int64_t radius[] = {1, 2, 3, 9, 10, 14, 15, 500};
    const int32_t step[] = {90, 90, 30, 30, 18, 18, 5, 5};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(EllipseAngleStep(radius[i]), step[i]) << radius[i];
}

TEST(Outlines, CircleOutlineIsClosedInsideItsSquare) {
    ShapeSpec s;
    s.kind = ShapeKind::Circle;
    s.rx = s.ry = 10;
    const ShapeOutline o = BuildOutline(s, 0);
    EXPECT_EQ(o.width, 21);
    EXPECT_EQ(o.height, 21);
    EXPECT_EQ(o.points.front(), o.points.back());
    EXPECT_EQ(o.points.front(), (Point{20, 10}));  // angle 0: the right end
    for (const Point& p : o.points) {
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, 20);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, 20);
    }
}

TEST(Outlines, RotationTurnsCounterClockwiseOnTheScreen) {
    // The right end of a 10 x 2 bar, turned by 90 degrees, goes up.
    const Point p = RotatePoint(Point{9, 1}, 10, 2, 90);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, -3);
    // Angles far outside 0..360 turn like their remainder.
    EXPECT_EQ(RotatePoint(Point{9, 1}, 10, 2, 90 + 360 * 5000000), p);
    EXPECT_EQ(RotatePoint(Point{9, 1}, 10, 2, -270), p);
    EXPECT_EQ(NormaliseAngle(-1), 359);
    EXPECT_EQ(NormaliseAngle(int64_t{1} << 40), (int64_t{1} << 40) % 360);
}

TEST(Outlines, RoundedCornerRadiusIsAPercentOfHalfTheShorterSide) {
    EXPECT_EQ(CornerRadius(100, 40, 50), 10);
    EXPECT_EQ(CornerRadius(100, 40, 100), 20);
    EXPECT_EQ(CornerRadius(100, 40, 250), 20);  // above 100 counts as 100
    EXPECT_EQ(CornerRadius(7, 9, 99), 2);       // 99 * 3 / 100 truncated
}

TEST(Outlines, TurnedBoxKeepsItsCornersInThePicture) {
    ShapeSpec s;
    s.kind = ShapeKind::Box;
    s.width = 40, s.height = 20, s.rotation = 45, s.roundness = 30;
    const ShapeOutline o = BuildOutline(s, 0);
    // (40 + 20) / sqrt(2) + 1 for the sharp box; rounded corners take
    // r (sqrt(2) - 1) off every side.
    s.roundness = 0;
    const ShapeOutline sharp = BuildOutline(s, 0);
    EXPECT_EQ(sharp.width, 41);
    EXPECT_EQ(sharp.height, 41);
    EXPECT_EQ(o.width, 38);
    int32_t minX = 1 << 30, minY = 1 << 30;
    for (const Point& p : o.points) {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
        EXPECT_LT(p.x, o.width);
        EXPECT_LT(p.y, o.height);
    }
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(minY, 0);
}

struct ArcCase {
    int32_t start, end;
    bool clockwise;
    bool draws;
    int32_t phiStart, phiEnd;
};

TEST(ArcAngles, ClockwiseRaisesTheEndAndCounterClockwiseTheStart) {
    const ArcCase cases[] = {
        {0, 90, true, true, 0, 90},
        {90, 0, true, true, 90, 360},    // end raised by a turn
        {0, 90, false, true, 90, 360},   // start raised above the end
        {90, 0, false, true, 0, 90},
        {45, 45, true, false, 0, 0},     // equal angles: nothing
        {10, 725, true, true, 0, 360},   // more than a turn: the whole ellipse
        {1000000000, 5, true, true, 280, 365},
    };
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.end));
        int32_t a = 0, b = 0;
        ASSERT_EQ(ArcRange(c.start, c.end, c.clockwise, &a, &b), c.draws);
        if (!c.draws) continue;
        EXPECT_EQ(a, c.phiStart);
        EXPECT_EQ(b, c.phiEnd);
    }
}

}  // namespace
}  // namespace kal::test
