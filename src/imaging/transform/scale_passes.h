// The passes ScaleBitmap is made of, one per record kind. Each writes the
// w x h top-left part of its destination from the source rectangle at
// (sx, sy) of sw x sh, sampled through tables made for that rectangle.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "imaging/transform/scale_tables.h"

namespace kal {

struct ScaleArea {
    int32_t sx, sy, sw, sh;  // source rectangle
    int32_t w, h;            // destination pixels written
};

// Pixels; src and dst have the same depth and format.
void ScalePixels(const Bitmap& src, Bitmap& dst, const ScaleArea& a, const ScaleTables& t, bool smooth);
void ScaleMaskBits(const Mask& src, Mask& dst, const ScaleArea& a, const ScaleTables& t);
void ScaleAlphaBytes(const AlphaChannel& src, AlphaChannel& dst, const ScaleArea& a, const ScaleTables& t,
                     bool smooth);

}  // namespace kal
