// The fills of background pictures (and of the display's backfill):
// linear gradients at any angle and tiled brushes.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"

namespace kal {

// Fills the w x h rectangle at (x, y) of bitmap with a gradient from start
// to end (0xRRGGBB) running at angle degrees: 0 from the top row down, 90
// from left to right, 180 bottom to top, 270 right to left. The rectangle
// must lie inside the bitmap. A null bitmap prints a diagnostic.
void DrawGradient(Bitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t start, uint32_t end,
                  int32_t angle);

// Tiles tile (without mask or alpha) over the w x h rectangle at (x, y)
// from its top-left corner; the last column and row are cut to the
// rectangle, which must lie inside the bitmap.
void DrawTexture(Bitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, const Bitmap* tile);

}  // namespace kal
