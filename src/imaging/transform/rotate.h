// Rotation of a picture by whole degrees with a common scale factor.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "imaging/transform/scale.h"
#include "runtime/error_codes.h"

namespace kal {

// Scale factors below this count as this.
inline constexpr double kMinRotateScale = 0.001;

struct RotatedSize {
    int64_t width = 0, height = 0;
};

// The size of a width x height picture turned by theta (radians) with
// factor s: with a = width / 2 and b = height / 2 (integer halves) the
// horizontal half-extent is the larger of |a s cos - b s sin| and
// |a s cos + b s sin|, the vertical one the larger of |a s sin - b s cos|
// and |a s sin + b s cos|; each is rounded up, made at least 1 and doubled.
// The sine and cosine are used as computed, so cos 90 degrees (about 6e-17)
// can push a half-extent just past an integer and grow it by one.
RotatedSize RotatedExtent(int32_t width, int32_t height, double theta, double s);

// Turns src (with its mask or alpha channel) by theta with factor s into
// new records in *out: a bitmap of RotatedExtent's size, src's depth and
// format, and a new cleared alpha channel when srcAlpha is given, else a
// new cleared mask. Positive angles turn counter-clockwise on the screen.
//
// Each result pixel (x, y) maps back to
//   sourceX = W/2 + (x - R/2) c - (y - U/2) n,  sourceY = H/2 + (x - R/2) n + (y - U/2) c
// in 16.16 fixed point with c = cos / s and n = sin / s (integer halves;
// R x U the result size). Without smoothing a position whose integer parts
// lie inside the source copies that pixel; with smoothing positions from -1
// on are accepted and interpolated from their four neighbours, neighbours
// outside the source taking the nearest edge pixel. An accepted position
// takes the source mask bit (at the clamped integer position), else the
// alpha byte (interpolated when smoothing), else a set mask bit; other
// result pixels are transparent and black.
//
// Factors below kMinRotateScale count as that. kErrOutOfMemory when memory runs out
// (nothing kept), kErrCannotLock for records that cannot be used (a mask or alpha
// channel smaller than the bitmap among them) or a non-finite angle.
ErrorCode RotateBitmap(const Bitmap* src, const Mask* srcMask, const AlphaChannel* srcAlpha, double theta,
                       double s, bool smooth, ScaledPicture* out);

}  // namespace kal
