// Boundary flood fill by spans, with an explicit stack.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "runtime/error_codes.h"

namespace kal {

// Fills from (x, y) up to pixels of the border colour (script colours,
// converted to the bitmap's format and compared with whole stored values):
// nothing happens when the start pixel has the border colour; otherwise the
// start pixel's span (the pixels left and right of it up to a border pixel
// or the edge) is filled, and in the row above and below, over the columns
// of each filled span, a fill starts at the first pixel of every run of
// pixels that have neither colour. Pixels of the fill colour are thus not
// entered again. Which pixels are filled does not depend on the order in
// which spans are visited.
//
// The stack is sized before the first pixel changes, from the number of
// border-free runs of the picture (each filled run adds at most three stack
// entries), so an allocation failure returns kErrOutOfMemory with the picture as it
// was. kErrCannotLock for a bitmap that cannot be used; kErrCoordsRange when (x, y) lies
// outside it (callers report negative coordinates as kErrNegativeCoords first).
ErrorCode FloodFillBitmap(Bitmap* bitmap, int32_t x, int32_t y, uint32_t border, uint32_t fill);

}  // namespace kal
