// Filling an opaque solid shape straight into a plain bitmap: the
// rasteriser writes the colour into the pixels itself, with no coverage
// buffer in between. Used only where it gives the very pixels the coverage
// path gives: the shape's whole box lies inside the clip rectangle (the
// rasteriser cuts edges that leave its picture differently), and the
// target has no mask, alpha channel or clip shape.
#pragma once

#include <cstdint>

#include "draw/outline.h"
#include "draw/pen.h"

namespace kal {

// Fills the closed outline of a width x height shape whose top-left lies
// at (x, y) of the target; false (nothing drawn) when the conditions above
// do not hold.
bool FillOutlineInto(PenTarget& target, int32_t x, int32_t y, int32_t width, int32_t height, const Outline& outline,
                     uint32_t colour);

}  // namespace kal
