// Scaling for the effects that stretch, zoom, crush, flip or turn
// pictures: a rectangle of a picture scaled (without interpolation, as
// the brush scaler does it) into a rectangle of a work bitmap.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "imaging/rect.h"
#include "runtime/error_codes.h"

namespace kal::fx {

// The rectangle from of src scaled into the rectangle to of dst (to lies
// inside dst). An empty rectangle draws nothing; the same size copies.
ErrorCode ScaleInto(const Bitmap* src, const Rect& from, Bitmap* dst, const Rect& to);

}  // namespace kal::fx
