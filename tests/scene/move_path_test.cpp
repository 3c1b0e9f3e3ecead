// The move engine's paths: steps of straight and diagonal moves, the
// motion types' shapes, the speeds, the clamping of the ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "scene/move_path.h"

namespace kal::test {
namespace {

struct Point {
    int32_t x, y;
    friend bool operator==(const Point&, const Point&) = default;
};

std::vector<Point> Walk(MoveEnds e, int32_t step, MotionType m = MotionType::kLinear, int32_t w = 10, int32_t h = 10,
                        int32_t pictureHeight = 480) {
    MovePath path(MovePlan{e, w, h, step, m, pictureHeight});
    std::vector<Point> out;
    int32_t x = 0, y = 0;
    while (out.size() < 100000 && path.Next(&x, &y)) out.push_back({x, y});
    EXPECT_LT(out.size(), 100000u) << "the path does not end";
    EXPECT_TRUE(path.Arrived());
    return out;
}

TEST(MovePath, SpeedsAndTypes) {
    struct Case {
        int32_t speed, step;
    } cases[] = {{kNormalSpeed, 10}, {kFastSpeed, 15}, {kSlowSpeed, 5}, {1, 1}, {37, 37}, {0, 0}, {-4, 0}, {INT32_MIN, 0}};
    for (const Case& c : cases) EXPECT_EQ(MoveStepForSpeed(c.speed), c.step) << c.speed;
    EXPECT_EQ(MotionTypeFromValue(7), MotionType::kUpperCurve);
    EXPECT_EQ(MotionTypeFromValue(8), MotionType::kLinear);
    EXPECT_EQ(MotionTypeFromValue(-1), MotionType::kLinear);
}

TEST(MovePath, EndsAreCutToJustOutsideThePicture) {
    EXPECT_EQ(ClampMoveEnds({-1000, 10, 2000, 10}, 50, 20, 640, 480), (MoveEnds{-50, 10, 640, 10}));
    EXPECT_EQ(ClampMoveEnds({5, -7000, 5, 99999}, 50, 20, 640, 480), (MoveEnds{5, -20, 5, 480}));
}

TEST(MovePath, StraightMovesStepByTheSpeed) {
    std::vector<Point> expected;
    for (int x = 10; x < 95; x += 10) expected.push_back({x, 7});
    expected.push_back({95, 7});
    EXPECT_EQ(Walk({0, 7, 95, 7}, 10), expected);
    // Upwards at fast speed.
    const std::vector<Point> up = Walk({3, 40, 3, 0}, 15);
    EXPECT_EQ(up, (std::vector<Point>{{3, 25}, {3, 10}, {3, 0}}));
    EXPECT_TRUE(Walk({4, 4, 4, 4}, 10).empty());
    // A speed larger than the distance arrives in one frame.
    EXPECT_EQ(Walk({0, 0, 640, 0}, INT32_MAX), (std::vector<Point>{{640, 0}}));
}

TEST(MovePath, DiagonalsSpreadTheOtherAxisOverTheFrames) {
    // Wider than tall: x is the main axis; 23 pixels of y over 10 frames:
    // 3 in each of the first three frames, then 2.
    const std::vector<Point> p = Walk({0, 0, 100, 23}, 10, MotionType::kLinear, 20, 10);
    ASSERT_EQ(p.size(), 10u);
    const int32_t ys[] = {3, 6, 9, 11, 13, 15, 17, 19, 21, 23};
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].x, 10 * static_cast<int32_t>(i + 1));
        EXPECT_EQ(p[i].y, ys[i]);
    }
    // Tall (and square) objects step along y; here up and to the left.
    const std::vector<Point> q = Walk({50, 50, 45, 20}, 10, MotionType::kLinear, 10, 10);
    EXPECT_EQ(q, (std::vector<Point>{{48, 40}, {46, 30}, {45, 20}}));
}

TEST(MovePath, SmoothOutSlowsDownOverTheLastStretch) {
    const std::vector<Point> p = Walk({0, 0, 200, 0}, 10, MotionType::kSmoothOut);
    ASSERT_GT(p.size(), 20u);
    EXPECT_EQ(p.back(), (Point{200, 0}));
    int32_t last = 0, lastStep = 10;
    bool slowing = false;
    for (const Point& pt : p) {
        const int32_t stepNow = pt.x - last;
        EXPECT_GE(stepNow, 1);
        EXPECT_LE(stepNow, lastStep);  // never faster again
        if (200 - last < 60) slowing = true;
        if (!slowing) {
            EXPECT_EQ(stepNow, 10);
        }
        lastStep = stepNow;
        last = pt.x;
    }
    EXPECT_EQ(lastStep, 1);
    // The diagonal ends on both axes.
    EXPECT_EQ(Walk({0, 0, 150, 90}, 10, MotionType::kSmoothOut, 30, 10).back(), (Point{150, 90}));
}

// The turning points of a one-axis path.
std::vector<int32_t> Extremes(const std::vector<Point>& p, bool alongX) {
    std::vector<int32_t> out;
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        const int32_t a = alongX ? p[i - 1].x : p[i - 1].y, b = alongX ? p[i].x : p[i].y,
                      c = alongX ? p[i + 1].x : p[i + 1].y;
        if ((b > a && b > c) || (b < a && b < c)) out.push_back(b);
    }
    return out;
}

TEST(MovePath, BounceOvershootsInHalvingPhases) {
    const std::vector<Point> p = Walk({0, 0, 300, 0}, 10, MotionType::kBounce);
    EXPECT_EQ(Extremes(p, true), (std::vector<int32_t>{460, 220, 340, 280, 310}));
    EXPECT_EQ(p.back(), (Point{300, 0}));
    // The last phase, from 310 back to 300, steps by 1.
    EXPECT_EQ(p[p.size() - 2].x, 301);
    // Leftwards: the first overshoot goes further left.
    EXPECT_EQ(Extremes(Walk({300, 5, 100, 5}, 5, MotionType::kBounce), true),
              (std::vector<int32_t>{20, 140, 80, 110, 95}));
}

TEST(MovePath, DampedOvershootsOnceAndComesBack) {
    const std::vector<Point> p = Walk({0, 0, 0, 200}, 10, MotionType::kDamped);
    EXPECT_EQ(Extremes(p, false), (std::vector<int32_t>{280}));
    EXPECT_EQ(p.back(), (Point{0, 200}));
    // Three quarters of the step out, half of that back.
    const auto at = std::find(p.begin(), p.end(), Point{0, 200});
    ASSERT_NE(at, p.end());
    EXPECT_EQ((at + 1)->y - at->y, 7);
    EXPECT_EQ(p[p.size() - 2].y - p[p.size() - 3].y, -3);
}

TEST(MovePath, DiagonalPhasesWaitForBothAxes) {
    for (MotionType m : {MotionType::kBounce, MotionType::kDamped}) {
        const std::vector<Point> p = Walk({0, 0, 120, 60}, 10, m, 20, 10);
        EXPECT_EQ(p.back(), (Point{120, 60})) << static_cast<int>(m);
        // Both axes overshoot in the same direction first.
        const auto far = std::max_element(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
        EXPECT_GT(far->x, 120);
        EXPECT_GT(std::max_element(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.y < b.y; })->y, 60);
    }
}

TEST(MovePath, SineWavesAndCurvesOnHorizontalMoves) {
    const std::vector<Point> sine = Walk({0, 200, 400, 200}, 10, MotionType::kSine);
    ASSERT_EQ(sine.size(), 40u);
    int32_t lo = 1000, hi = -1000;
    for (const Point& p : sine) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    EXPECT_GE(lo, 150);
    EXPECT_LE(hi, 250);
    EXPECT_GT(hi - lo, 80);  // a real wave
    EXPECT_EQ(sine.back(), (Point{400, 200}));
    // Half the picture's height for the big one.
    const std::vector<Point> big = Walk({0, 300, 600, 300}, 5, MotionType::kBigSine, 10, 10, 480);
    lo = 1000, hi = -1000;
    for (const Point& p : big) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    EXPECT_GE(lo, 300 - 240);
    EXPECT_GT(hi - lo, 400);
    // Curves: a half arc 150 pixels below (or above) y1.
    for (MotionType m : {MotionType::kLowerCurve, MotionType::kUpperCurve}) {
        const std::vector<Point> arc = Walk({0, 200, 300, 200}, 10, m);
        const int32_t middle = arc[arc.size() / 2 - 1].y;
        EXPECT_NEAR(middle, m == MotionType::kLowerCurve ? 350 : 50, 2);
        for (const Point& p : arc) EXPECT_EQ(m == MotionType::kLowerCurve ? p.y >= 200 : p.y <= 200, true);
        EXPECT_EQ(arc.back(), (Point{300, 200}));
    }
    // Vertical and diagonal moves go straight.
    EXPECT_EQ(Walk({5, 0, 5, 95}, 10, MotionType::kSine), Walk({5, 0, 5, 95}, 10));
    EXPECT_EQ(Walk({0, 0, 90, 30}, 10, MotionType::kUpperCurve, 20, 10), Walk({0, 0, 90, 30}, 10, MotionType::kLinear, 20, 10));
}

TEST(MovePath, EveryPathArrivesAtItsEnd) {
    std::srand(7);
    for (int i = 0; i < 400; ++i) {
        const MoveEnds e{std::rand() % 2000 - 1000, std::rand() % 2000 - 1000, std::rand() % 2000 - 1000,
                         std::rand() % 2000 - 1000};
        const MotionType m = static_cast<MotionType>(i % 8);
        const std::vector<Point> p = Walk(e, 1 + std::rand() % 40, m, 1 + std::rand() % 100, 1 + std::rand() % 100);
        if (e.x1 == e.x2 && e.y1 == e.y2) {
            EXPECT_TRUE(p.empty());
            continue;
        }
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.back(), (Point{e.x2, e.y2})) << i;
    }
}

}  // namespace
}  // namespace kal::test
