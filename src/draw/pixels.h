// Single pixels and clearing: Plot, ReadPixel and Cls on the current
// target.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

// x, y as given (position constants resolve with size 1). 1270 with layers
// enabled; a point outside the target or its clip region, on a clear bit of
// the clip shape or under a sprite does nothing.
ErrorCode PlotPoint(int32_t x, int32_t y, uint32_t colour);

// The pixel as 0xRRGGBB (a mask bit or alpha byte while SelectMask or
// SelectAlphaChannel is active); 1167 outside the target, its clip region
// or its clip shape.
ErrorCode ReadPoint(int32_t x, int32_t y, uint32_t* out);

// Cls: the display (or a selected BGPic) shows its picture again without
// layers and sprites; a selected brush or the back buffer is filled with
// the colour, a selected mask or alpha channel set throughout.
ErrorCode ClearTarget(uint32_t colour);

}  // namespace kal
