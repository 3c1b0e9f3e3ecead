// Where a shape, its edge and its drop shadow lie in the picture of a
// decorated shape. The edged shape is the shape grown by the edge size on
// every side; the shadow is a copy of the edged shape moved by the shadow
// distance in one of eight directions; the picture is the bounding box of
// both. Drawing order: shadow, edge, shape.
#pragma once

#include <cstdint>

namespace kal {

struct DrawStyle;

struct Decoration {
    int32_t edge = 0;       // edge size, 0 without an edge
    int32_t shadow = 0;     // shadow distance, 0 without a shadow
    int32_t direction = 0;  // ShadowDirection value
};
// The decoration a style gives (none for FILLNONE).
Decoration DecorationOf(const DrawStyle& style);

struct DecoratedLayout {
    // The picture relative to the shape's own top-left corner, and its size.
    int32_t left = 0, top = 0, width = 0, height = 0;
    // Inside the picture: the edged shape's and the shadow's top-left.
    int32_t edgedX = 0, edgedY = 0;
    int32_t shadowX = 0, shadowY = 0;
    // Inside the picture: the shape's own top-left (edged + edge size).
    int32_t shapeX = 0, shapeY = 0;
    // The edged shape's size.
    int32_t edgedWidth = 0, edgedHeight = 0;
};
// For a shape of width x height. Sizes are computed in 64 bits by the
// caller's limits; the shape is at most a picture's size.
DecoratedLayout LayOutDecorations(int32_t width, int32_t height, const Decoration& d);

}  // namespace kal
