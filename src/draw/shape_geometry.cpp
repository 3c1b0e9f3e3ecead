/*
 * Computes the size and the closed outline of a shape, optionally grown on every side.
 * ShapeSizeFits works the size out in 64 bits and must come first, because BuildOutline does its
 * growing in 32 bits. Turning takes three routes: ellipses and arcs hand the angle to the
 * rasteriser, rounded boxes turn their corner centres and arcs separately, and sharp boxes and
 * polygons turn each point through Turn.
 */
#include "draw/shape_geometry.h"

#include <algorithm>
#include <cmath>

namespace kal {

namespace {

bool Fits(int64_t w, int64_t h) { return w >= 1 && h >= 1 && w <= kMaxShapeSide && h <= kMaxShapeSide; }

// An unrotated ellipse (or arc) of radii rx, ry centred in its box.
ShapeOutline Ellipse(int32_t rx, int32_t ry, int32_t rotation, bool arc, int32_t phiStart, int32_t phiEnd) {
    ShapeOutline o;
    const int32_t step = EllipseAngleStep(std::max(rx, ry));
    if (NormaliseAngle(rotation) == 0) {
        // One centre pixel plus the radius on both sides: rx 10 gives 21 columns, 0 to 20.
        o.width = 2 * static_cast<int64_t>(rx) + 1;
        o.height = 2 * static_cast<int64_t>(ry) + 1;
        if (arc)
            AppendEllipseArcPhi(&o.points, rx, ry, rx, ry, 0, phiStart, phiEnd, step);
        else
            AppendEllipseArcPhi(&o.points, rx, ry, rx, ry, 0, 0, 360, step);
        // For an arc this adds the chord from its end back to its start.
        CloseOutline(&o.points);
        return o;
    }
    // Turned: the picture is the turned full ellipse's extent, and an arc
    // keeps its place on that ellipse.
    Outline full;
    // Built for an arc too, because the picture's size and origin come from the whole ellipse.
    // Measuring the arc alone would shift it as its angles change.
    AppendEllipseArcPhi(&full, rx, ry, rx, ry, rotation, 0, 360, step);
    int32_t minX = full[0].x, minY = full[0].y;
    for (const Point& p : full) minX = std::min(minX, p.x), minY = std::min(minY, p.y);
    if (arc) AppendEllipseArcPhi(&o.points, rx, ry, rx, ry, rotation, phiStart, phiEnd, step);
    else o.points = full;
    CloseOutline(&o.points);
    // The arc moves by the minimum of the full ellipse, not its own, so it keeps its place inside
    // the extent measured below.
    for (Point& p : o.points) p.x -= minX, p.y -= minY;
    for (Point& p : full) p.x -= minX, p.y -= minY;
    NormaliseOutline(&full, &o.width, &o.height);
    return o;
}

// Turns the points with the box and polygon rule and moves them to 0, 0.
void Turn(ShapeOutline* o, int32_t width, int32_t height, int32_t rotation) {
    // Returns without touching width and height, so callers must have set them already.
    if (NormaliseAngle(rotation) == 0) return;
    // Points are turned about the middle of width x height and may become negative;
    // NormaliseOutline moves them back and replaces the size with the turned one.
    for (Point& p : o->points) p = RotatePoint(p, width, height, rotation);
    NormaliseOutline(&o->points, &o->width, &o->height);
}

ShapeOutline Box(int32_t w, int32_t h, int32_t roundness, int32_t rotation, int32_t grow) {
    ShapeOutline o;
    const int32_t bw = w + 2 * grow, bh = h + 2 * grow;
    o.width = bw;
    o.height = bh;
    // Taken from the ungrown box, with grow added later, so edge and fill share their corner
    // centres. For 100 x 60 at roundness 50 the radius is 15; grown by 4 it is 19 in a 108 x 68
    // box, and the centre (19, 19) is the old (15, 15) moved by 4.
    const int32_t e = CornerRadius(w, h, roundness);
    // A sharp box stays sharp when grown; without this branch grow alone would round its corners.
    if (roundness <= 0) {
        o.points = {{0, 0}, {bw - 1, 0}, {bw - 1, bh - 1}, {0, bh - 1}, {0, 0}};
        Turn(&o, bw, bh, rotation);
        return o;
    }
    const int32_t r = e + grow;
    const int32_t step = EllipseAngleStep(r);
    // The extra 1 keeps the arcs on the last pixel: with bh 68 and r 19 the lower centre is at 48
    // and its lowest point at 67.
    const Point centres[4] = {{r, r}, {r, bh - r - 1}, {bw - r - 1, bh - r - 1}, {bw - r - 1, r}};
    // Start angles matching the centres: top left, bottom left, bottom right, top right. This runs
    // counter-clockwise, so the gap between one arc's end and the next one's start is a straight
    // side.
    const int32_t from[4] = {90, 180, 270, 0};
    for (int i = 0; i < 4; ++i) {
        // Turning the centre places the corner, and passing the rotation on turns the arc itself;
        // both are needed.
        const Point c = RotatePoint(centres[i], bw, bh, rotation);
        AppendEllipseArcTheta(&o.points, c.x, c.y, r, r, rotation, from[i], from[i] + 90, step);
    }
    CloseOutline(&o.points);
    if (NormaliseAngle(rotation) != 0) NormaliseOutline(&o.points, &o.width, &o.height);
    return o;
}

ShapeOutline Polygon(const ShapeSpec& s, int32_t grow) {
    ShapeOutline o;
    o.points = s.points;
    o.width = s.polyWidth;
    o.height = s.polyHeight;
    if (grow > 0) {
        // Stretched to the grown size.
        const double fx = s.polyWidth > 1 ? static_cast<double>(s.polyWidth - 1 + 2 * grow) / (s.polyWidth - 1) : 1;
        // Scales so that the last coordinate lands on the last grown pixel. A size of 11 grown by
        // 2 has factor 14 / 10 = 1.4, so 10 goes to 14 and the size becomes 15.
        const double fy = s.polyHeight > 1 ? static_cast<double>(s.polyHeight - 1 + 2 * grow) / (s.polyHeight - 1) : 1;
        for (Point& p : o.points) {
            // A side of 1 has no length to stretch and would divide by zero, so its points move to
            // the middle: grown by 3, x 0 becomes 3 in a width of 7.
            p.x = s.polyWidth > 1 ? static_cast<int32_t>(std::nearbyint(p.x * fx)) : p.x + grow;
            p.y = s.polyHeight > 1 ? static_cast<int32_t>(std::nearbyint(p.y * fy)) : p.y + grow;
        }
        o.width += 2 * grow;
        o.height += 2 * grow;
    }
    Turn(&o, static_cast<int32_t>(o.width), static_cast<int32_t>(o.height), s.rotation);
    return o;
}

// The turned extent of a w x h box (what Turn makes of its corners).
void TurnedExtent(int64_t w, int64_t h, int32_t rotation, int64_t* outW, int64_t* outH) {
    *outW = w, *outH = h;
    if (NormaliseAngle(rotation) == 0 || !Fits(w, h)) return;
    const double phi = (360 - NormaliseAngle(rotation)) * (M_PI / 180.0);
    // Absolute values give the bounding box for every quadrant. A 100 x 50 box turned by 30 needs
    // 86.6 + 25 = 111.6, so 112 + 1 = 113 across, and 95 down. For an ellipse this is the extent
    // of its enclosing box, an upper bound.
    const double c = std::fabs(std::cos(phi)), s = std::fabs(std::sin(phi));
    *outW = static_cast<int64_t>(std::ceil(c * w + s * h)) + 1;
    *outH = static_cast<int64_t>(std::ceil(s * w + c * h)) + 1;
}

}  // namespace

bool ShapeSizeFits(const ShapeSpec& s, int32_t grow) {
    const int64_t g2 = 2 * static_cast<int64_t>(grow);
    int64_t w = 0, h = 0;
    switch (s.kind) {
        case ShapeKind::Circle:
        case ShapeKind::Ellipse:
        case ShapeKind::Arc:
            w = 2 * static_cast<int64_t>(s.rx) + 1 + g2;
            h = 2 * static_cast<int64_t>(s.ry) + 1 + g2;
            break;
        case ShapeKind::Box:
            w = static_cast<int64_t>(s.width) + g2;
            h = static_cast<int64_t>(s.height) + g2;
            break;
        default:
            w = static_cast<int64_t>(s.polyWidth) + g2;
            h = static_cast<int64_t>(s.polyHeight) + g2;
            break;
    }
    // Both the unturned and the turned size must fit, as a long shape may pass one test and fail
    // the other.
    if (!Fits(w, h)) return false;
    int64_t tw = 0, th = 0;
    TurnedExtent(w, h, s.rotation, &tw, &th);
    return Fits(tw, th);
}

ShapeOutline BuildOutline(const ShapeSpec& s, int32_t grow) {
    switch (s.kind) {
        case ShapeKind::Circle:
        case ShapeKind::Ellipse:
            // A circle is built with rotation 0, and the two phi values are ignored when the arc
            // flag is false.
            return Ellipse(s.rx + grow, s.ry + grow, s.kind == ShapeKind::Circle ? 0 : s.rotation, false, 0, 0);
        case ShapeKind::Arc:
            return Ellipse(s.rx + grow, s.ry + grow, s.rotation, true, s.phiStart, s.phiEnd);
        case ShapeKind::Box:
            return Box(s.width, s.height, s.roundness, s.rotation, grow);
        default:
            return Polygon(s, grow);
    }
}

}  // namespace kal
