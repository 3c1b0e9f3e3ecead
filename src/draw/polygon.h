// Polygon: reading its points and options, and building the polygon shape
// (rounded points, closed outline, scaling and rotation).
#pragma once

#include <cstdint>
#include <vector>

#include "draw/shape_renderer.h"
#include "runtime/error_codes.h"

namespace kal {

// The most points a polygon may have.
inline constexpr int32_t kMaxPolygonPoints = 1000;

struct PolygonScale {
    bool set = false;
    int32_t width = 0, height = 0;  // pixels or #KEEPASPRAT
};

// Builds the shape request of a polygon of count points (x0, y0, x1, y1,
// ... as numbers) drawn at (x, y): the points are rounded (halves to even),
// closed, moved so that the smallest x and y are 0, scaled and turned.
// 1055 for a count outside 2..1000, 1000 when the polygon is larger than a
// shape picture may be, the scaling's errors (FitSize).
ErrorCode BuildPolygon(const std::vector<double>& coordinates, int32_t x, int32_t y, uint32_t colour,
                       int32_t rotation, const PolygonScale& scale, ShapeRequest* out);

}  // namespace kal
