/*
 * Turns a drawing style into edge and shadow sizes, and those into the places of shape, edge and
 * shadow in one picture. A shadow to the west or north pushes the edged shape right or down, so no
 * part gets a negative position.
 */
#include "draw/decoration.h"

#include <initializer_list>

#include "draw/draw_style.h"

namespace kal {

namespace {

using Dir = ShadowDirection;

bool Is(int32_t direction, std::initializer_list<Dir> set) {
    for (Dir d : set)
        if (direction == static_cast<int32_t>(d)) return true;
    return false;
}

}  // namespace

Decoration DecorationOf(const DrawStyle& style) {
    Decoration d;
    if (style.HasEdge()) d.edge = style.edgeSize;
    if (style.HasShadow()) {
        d.shadow = style.shadowDistance;
        d.direction = style.shadowDirection;
    }
    return d;
}

// Width 10 with edge 2 and shadow 3 to the NorthWest gives edgedWidth 14, width 17, edgedX 3,
// shadowX 0, shapeX 5 and left -5.
DecoratedLayout LayOutDecorations(int32_t width, int32_t height, const Decoration& d) {
    DecoratedLayout l;
    const int32_t e = d.edge, s = d.shadow, dir = d.direction;
    l.edgedWidth = width + 2 * e;
    l.edgedHeight = height + 2 * e;
    l.width = l.edgedWidth + (s && !Is(dir, {Dir::North, Dir::South}) ? s : 0);
    l.height = l.edgedHeight + (s && !Is(dir, {Dir::East, Dir::West}) ? s : 0);
    const bool west = Is(dir, {Dir::SouthWest, Dir::West, Dir::NorthWest});
    const bool north = Is(dir, {Dir::North, Dir::NorthEast, Dir::NorthWest});
    l.edgedX = west ? s : 0;
    l.edgedY = north ? s : 0;
    l.shadowX = Is(dir, {Dir::NorthEast, Dir::East, Dir::SouthEast}) ? s : 0;
    l.shadowY = Is(dir, {Dir::SouthEast, Dir::South, Dir::SouthWest}) ? s : 0;
    l.left = -e - l.edgedX;
    l.top = -e - l.edgedY;
    l.shapeX = l.edgedX + e;
    l.shapeY = l.edgedY + e;
    return l;
}

}  // namespace kal
