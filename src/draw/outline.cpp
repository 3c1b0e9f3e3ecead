/*
 * Supplies the point-level steps of the shape outlines: elliptic arcs sampled into whole-pixel
 * points, closing, shifting to the origin, and turning. The append functions add to what the
 * outline already holds, so a caller can build one contour from several arcs and close it
 * afterwards. RotatePoint and the arcs may give negative coordinates, which NormaliseOutline then
 * moves back to 0 while it measures the extent.
 */
#include "draw/outline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <opencv2/imgproc.hpp>

namespace kal {

int32_t EllipseAngleStep(int64_t radius) {
    if (radius <= 2) return 90;
    if (radius <= 9) return 30;
    if (radius <= 14) return 18;
    return 5;
}

int32_t NormaliseAngle(int64_t degrees) {
    const int64_t r = degrees % 360;
    // C++ keeps the sign of the dividend in %, so -90 % 360 is -90 and needs the extra turn to
    // become 270.
    return static_cast<int32_t>(r < 0 ? r + 360 : r);
}

void AppendEllipseArcPhi(Outline* out, double cx, double cy, int32_t rx, int32_t ry, int32_t rotation,
                         int32_t phiStart, int32_t phiEnd, int32_t step) {
    // The rasteriser turns clockwise on the screen; our rotations turn the
    // other way.
    const int angle = NormaliseAngle(360 - static_cast<int64_t>(NormaliseAngle(rotation)));
    std::vector<cv::Point2d> pts;
    cv::ellipse2Poly(cv::Point2d(cx, cy), cv::Size2d(rx, ry), angle, phiStart, phiEnd, step, pts);
    // Marks where this arc starts, so the duplicate test below compares points of the same arc
    // alone. Where two appended arcs meet in one point, both copies stay.
    const size_t first = out->size();
    for (const cv::Point2d& p : pts) {
        // nearbyint rounds halves to even in the default rounding mode.
        const Point q{static_cast<int32_t>(std::nearbyint(p.x)), static_cast<int32_t>(std::nearbyint(p.y))};
        if (out->size() > first && out->back() == q) continue;
        out->push_back(q);
    }
    // An arc of radius 0 rounds to its centre throughout and leaves one point; doubling it keeps
    // the promise of at least two.
    if (out->size() - first == 1) out->push_back(out->back());
}

void AppendEllipseArcTheta(Outline* out, double cx, double cy, int32_t rx, int32_t ry, int32_t rotation,
                           int32_t thetaStart, int32_t thetaEnd, int32_t step) {
    Outline arc;
    // Theta is minus phi, so the range swaps its ends: theta 90 to 180 is read as phi -180 to -90.
    // That yields the points clockwise, hence the reversal.
    AppendEllipseArcPhi(&arc, cx, cy, rx, ry, rotation, -thetaEnd, -thetaStart, step);
    std::reverse(arc.begin(), arc.end());
    out->insert(out->end(), arc.begin(), arc.end());
}

void CloseOutline(Outline* o) {
    if (!o->empty() && !(o->front() == o->back())) o->push_back(o->front());
}

void NormaliseOutline(Outline* o, int64_t* width, int64_t* height) {
    if (o->empty()) {
        *width = *height = 1;
        return;
    }
    int32_t minX = std::numeric_limits<int32_t>::max(), minY = minX;
    int32_t maxX = std::numeric_limits<int32_t>::min(), maxY = maxX;
    for (const Point& p : *o) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // The shift leaves minX and maxX as measured, so the extent computed after it still describes
    // the original points.
    for (Point& p : *o) p.x -= minX, p.y -= minY;
    *width = static_cast<int64_t>(maxX) - minX + 1;
    *height = static_cast<int64_t>(maxY) - minY + 1;
}

Point RotatePoint(Point p, int32_t width, int32_t height, int32_t rotation) {
    const double phi = (360 - NormaliseAngle(rotation)) * (M_PI / 180.0);
    const double c = std::cos(phi), s = std::sin(phi);
    const int32_t hw = width / 2, hh = height / 2;
    const double dx = static_cast<double>(p.x) - hw, dy = static_cast<double>(p.y) - hh;
    // Truncates the offset from the centre, not the final coordinate. In an 11 x 5 shape turned by
    // 90, the centre is (5, 2) and point (10, 2) has dx 5, dy 0; it lands on (5, -3), above the
    // origin.
    return Point{hw + static_cast<int32_t>(std::trunc(c * dx - s * dy)),
                 hh + static_cast<int32_t>(std::trunc(c * dy + s * dx))};
}

int32_t CornerRadius(int32_t width, int32_t height, int32_t roundness) {
    // Half the side is truncated before the percentage: 40 x 21 gives 10, and roundness 55 then
    // gives 550 / 100 = 5.
    const int64_t half = std::min(width, height) / 2;
    return static_cast<int32_t>(std::clamp(roundness, 0, 100) * half / 100);
}

}  // namespace kal
