// The shape renderer: every shape that is not drawn as a plain rectangle
// (rounded or turned boxes, thick or anti-aliased outlines, circles,
// ellipses, arcs, polygons, composed lines). It builds the outline, lays
// out the edge and the shadow, rasterises shadow, edge and shape in that
// order with the pen, and hands the picture on (shape_picture.h).
//
// When the picture would only be drawn once onto a bitmap target and
// thrown away (layers off, no sprite under it) and drawing its layers
// straight onto the target gives the same pixels (all of them opaque
// without anti-aliasing, or a single layer), the layers are drawn
// straight onto the target instead.
#pragma once

#include <cstdint>

#include "draw/draw_style.h"
#include "draw/shape_geometry.h"
#include "runtime/error_codes.h"

namespace kal {

struct ShapeRequest {
    ShapeSpec geometry;
    int32_t x = 0, y = 0;          // as the script gives them (position constants allowed)
    int32_t offsetX = 0, offsetY = 0;  // added after resolving (polygons)
    uint32_t colour = 0;           // with a transparency byte
};

// What the renderer may do; tests force the picture path to compare.
enum class RenderPath { Auto, Picture };

// 1000 when the picture (or the coverage) cannot be made; the error of
// preparing the target; 0 otherwise.
ErrorCode DrawShape(const ShapeRequest& request, const DrawStyle& style, RenderPath path = RenderPath::Auto);

}  // namespace kal
