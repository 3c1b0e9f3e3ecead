/*
 * Turns a flat list of coordinates into a polygon shape request. The points are rounded and
 * measured as doubles, checked against the size limit, and only then narrowed to integers relative
 * to their smallest x and y. Scaling is applied here, but the rotation is merely stored, since the
 * turn happens when the outline is built.
 */
#include "draw/polygon.h"

#include <algorithm>
#include <cmath>

#include "runtime/error_codes.h"
#include "imaging/transform/fit_size.h"

namespace kal {

namespace {

bool Fits(double w, double h) { return w >= 1 && h >= 1 && w <= kMaxShapeSide && h <= kMaxShapeSide; }

}  // namespace

ErrorCode BuildPolygon(const std::vector<double>& c, int32_t x, int32_t y, uint32_t colour, int32_t rotation,
                       const PolygonScale& scale, ShapeRequest* out) {
    const size_t count = c.size() / 2;
    // The lower limit also guarantees that r[0] and r[1] below exist.
    if (count < 2 || count > static_cast<size_t>(kMaxPolygonPoints)) return kErrWrongUsage;
    // Rounded coordinates, their extent first (a far point must not wrap).
    std::vector<double> r(c.size());
    for (size_t i = 0; i < c.size(); ++i) r[i] = std::nearbyint(c[i]);
    double minX = r[0], maxX = r[0], minY = r[1], maxY = r[1];
    for (size_t i = 0; i < count; ++i) {
        minX = std::min(minX, r[2 * i]), maxX = std::max(maxX, r[2 * i]);
        minY = std::min(minY, r[2 * i + 1]), maxY = std::max(maxY, r[2 * i + 1]);
    }
    // The extent counts both end pixels: x from 10 to 20 is 11 wide. An infinite minimum or
    // maximum is refused before it can reach a cast.
    if (!(std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) && std::isfinite(maxY)) ||
        !Fits(maxX - minX + 1, maxY - minY + 1))
        return kErrOutOfMemory;
    ShapeRequest s;
    s.geometry.kind = ShapeKind::Polygon;
    for (size_t i = 0; i < count; ++i)
        s.geometry.points.push_back(Point{static_cast<int32_t>(r[2 * i] - minX), static_cast<int32_t>(r[2 * i + 1] - minY)});
    // Closed before scaling, so the first point and its copy are scaled alike and the outline
    // stays closed.
    CloseOutline(&s.geometry.points);
    int32_t w = static_cast<int32_t>(maxX - minX + 1), h = static_cast<int32_t>(maxY - minY + 1);
    if (scale.set) {
        int32_t nw = 0, nh = 0;
        if (ErrorCode e = FitSize(w, h, scale.width, scale.height, &nw, &nh)) return e;
        if (!Fits(nw, nh)) return kErrOutOfMemory;
        const double fx = static_cast<double>(nw) / w, fy = static_cast<double>(nh) / h;
        for (Point& p : s.geometry.points) {
            p.x = static_cast<int32_t>(std::nearbyint(p.x * fx));
            p.y = static_cast<int32_t>(std::nearbyint(p.y * fy));
        }
        // Scaling moves coordinates, not pixel edges, so the size is measured again: width 11
        // scaled to 22 has factor 2, the point at 10 goes to 20, and the real width is 21.
        int64_t sw = 0, sh = 0;
        NormaliseOutline(&s.geometry.points, &sw, &sh);
        w = static_cast<int32_t>(sw), h = static_cast<int32_t>(sh);
    }
    s.geometry.polyWidth = w;
    s.geometry.polyHeight = h;
    s.geometry.rotation = NormaliseAngle(rotation);
    s.x = x;
    s.y = y;
    // The offset is the rounded minimum before scaling. A small polygon may lie far out, say at x
    // = 3000000000, and pass the size test, so the value is clamped to the int32 range before the
    // cast.
    s.offsetX = static_cast<int32_t>(std::clamp(minX, -2147483648.0, 2147483647.0));
    s.offsetY = static_cast<int32_t>(std::clamp(minY, -2147483648.0, 2147483647.0));
    s.colour = colour;
    *out = std::move(s);
    return kOk;
}

}  // namespace kal
