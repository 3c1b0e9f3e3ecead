// The geometry of each kind of shape: its size and its closed outline, also
// grown by the edge size for the edge and the shadow of a decorated shape.
#pragma once

#include <cstdint>

#include "draw/outline.h"

namespace kal {

// Object kinds of drawn shapes (the layer types they become).
enum class ShapeKind : int32_t { Box = 14, Circle = 15, Ellipse = 16, Line = 17, Polygon = 27, Arc = 31 };

// The largest side of a shape picture (the rasteriser's coordinates are
// 16-bit); larger shapes are "Out of memory!" like any picture too large.
inline constexpr int64_t kMaxShapeSide = 32767;

struct ShapeSpec {
    ShapeKind kind = ShapeKind::Box;
    int32_t width = 0, height = 0;  // boxes
    int32_t rx = 0, ry = 0;         // circles, ellipses, arcs
    int32_t rotation = 0;           // degrees, counter-clockwise on the screen
    int32_t roundness = 0;          // boxes: 0..100
    int32_t phiStart = 0, phiEnd = 0;  // arcs: the rasteriser's range, start <= end
    Outline points;                 // polygons: closed, smallest x and y 0
    int32_t polyWidth = 0, polyHeight = 0;
};

struct ShapeOutline {
    Outline points;        // closed, inside width x height
    int64_t width = 0, height = 0;
};

// The size of the shape grown by grow on every side (what BuildOutline
// makes), computed without building it; false when it exceeds the limits
// of a shape picture.
bool ShapeSizeFits(const ShapeSpec& geometry, int32_t grow);

// The outline of the shape grown by grow pixels on every side. Circles,
// ellipses and arcs grow their radii, boxes their sides (and a rounded
// corner its radius), polygons are stretched by 2 x grow pixels. Callers
// check ShapeSizeFits first.
ShapeOutline BuildOutline(const ShapeSpec& geometry, int32_t grow);

}  // namespace kal
