// Shape outlines: the closed polygons the rasteriser fills or strokes.
// Ellipses, circles, arcs and the corners of rounded boxes come from the
// rasteriser's ellipse-to-polygon conversion; boxes and polygons are turned
// with the rotation rule below.
//
// Angles: theta counts counter-clockwise with y pointing up (0 = right,
// 90 = up on the screen); phi is the rasteriser's own convention, counted
// clockwise on the screen. A rotation r turns a shape counter-clockwise on
// the screen by r degrees.
#pragma once

#include <cstdint>
#include <vector>

namespace kal {

struct Point {
    int32_t x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
using Outline = std::vector<Point>;

// The angle step of an ellipse of the larger radius r (pixels): 90 degrees
// up to 2, 30 up to 9, 18 up to 14, else 5.
int32_t EllipseAngleStep(int64_t radius);

// r reduced to 0..359 (any int32, negative too).
int32_t NormaliseAngle(int64_t degrees);

// Appends the points of the elliptic arc from phiStart to phiEnd (degrees,
// phiStart <= phiEnd, at most 360 apart) around (cx, cy), turned by
// rotation: each point rounded to the nearest integer (halves to even),
// repeated points dropped, at least two points.
void AppendEllipseArcPhi(Outline* out, double cx, double cy, int32_t rx, int32_t ry, int32_t rotation,
                         int32_t phiStart, int32_t phiEnd, int32_t step);
// The same in theta order: from thetaStart to thetaEnd counter-clockwise.
void AppendEllipseArcTheta(Outline* out, double cx, double cy, int32_t rx, int32_t ry, int32_t rotation,
                           int32_t thetaStart, int32_t thetaEnd, int32_t step);

// Repeats the first point at the end when the last one differs.
void CloseOutline(Outline* o);
// Moves the points so that the smallest x and y are 0; the extent
// (largest + 1) in each direction. An empty outline gives 1 x 1.
void NormaliseOutline(Outline* o, int64_t* width, int64_t* height);

// The rotation rule of boxes and polygons: with phi = 360 - (r mod 360),
// each point (x, y) of a width x height shape becomes (w/2 + trunc(cos phi
// (x - w/2) - sin phi (y - h/2)), h/2 + trunc(cos phi (y - h/2) + sin phi
// (x - w/2))) with integer halves.
Point RotatePoint(Point p, int32_t width, int32_t height, int32_t rotation);

// The corner radius of a box: roundness (0..100) percent of half the
// shorter side, truncated.
int32_t CornerRadius(int32_t width, int32_t height, int32_t roundness);

}  // namespace kal
