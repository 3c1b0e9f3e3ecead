// The size rule of every scaling command (brushes, background pictures,
// sprites, anims, polygon scaling): explicit sizes, or one of them derived
// from the other through the current aspect ratio.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

// The script constant #KEEPASPRAT.
inline constexpr int32_t kKeepAspectRatio = 100000;

// width and height are pixel counts (percentages already turned into
// pixels) or kKeepAspectRatio. Either <= 0 → kErrSizeNotPositive ("Width/height values must
// be greater than 0!"); both kKeepAspectRatio → kErrWrongUsage. A kKeepAspectRatio
// width becomes height x (oldWidth / oldHeight), a kKeepAspectRatio height
// width / (oldWidth / oldHeight), rounded to the nearest integer with halves
// rounded up, and at least 1. oldWidth and oldHeight must be positive (kErrCannotLock
// otherwise: there is no picture to keep the ratio of).
ErrorCode FitSize(int32_t oldWidth, int32_t oldHeight, int32_t width, int32_t height, int32_t* outWidth,
                  int32_t* outHeight);

}  // namespace kal
