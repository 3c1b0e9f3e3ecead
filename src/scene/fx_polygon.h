// Filling polygons into a mask, for the effects that reveal the new
// picture through a growing shape (CLOCKWIPE, SUN, STAR).
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/rect.h"

namespace kal::fx {

struct Point {
    double x, y;
};

// Sets the mask bits of the pixels whose sample point (x + offset,
// y + offset) lies inside the polygon by the even-odd rule or on a
// crossing of its outline with the pixel row; the polygon is cut to the
// mask. Returns the rectangle of rows and columns it touched (empty when
// none). offset 0.5 samples pixel centres of a polygon in picture
// coordinates; 0 samples pixels whose coordinates are the vertices' own.
Rect FillPolygon(Mask& mask, const std::vector<Point>& polygon, double offset);

}  // namespace kal::fx
