// ScaleBitmap: the scaler of brushes, background pictures, the double
// buffer, the display resize, anims, sprites and transitions.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "imaging/picture_handles.h"
#include "runtime/error_codes.h"

namespace kal {

// The records of a scaled picture, owned until the caller hands them on
// (release()); each is null when not made.
struct ScaledPicture {
    BitmapHandle bitmap;
    MaskHandle mask;
    AlphaChannelHandle alpha;
};

// Scales the srcW x srcH rectangle at (srcX, srcY) of src to dstW x dstH.
//
// Without smoothing every destination pixel, mask bit and alpha byte is the
// source's at the sampled position; with smoothing pixels and alpha bytes
// are interpolated from their four neighbours and mask bits are sampled.
// Column i samples source position i x trunc(srcW x 65536 / dstW) in 16.16
// fixed point (smooth: srcW - 1 in place of srcW), rows likewise.
//
// dst null: *out receives new records of dstW x dstH: a bitmap of src's
// depth and format, a mask when srcMask is given, an alpha channel when
// srcAlpha is given. Nothing is kept on failure.
// dst given: only pixels are written, into dst's top-left corner, cut to
// dst's size; dst must have src's depth and format and be another bitmap
// than src; out may be null.
//
// Returns kOk (nothing done when dstW or dstH <= 0), kErrOutOfMemory when memory runs
// out, kErrCannotLock for a source or destination bitmap that cannot be used (no
// pixels, depth other than 2, 3 or 4, mismatched dst), kErrWrongUsage when the source
// rectangle lies outside the source records. A rectangle partly outside is
// cut to them.
ErrorCode ScaleBitmap(const Bitmap* src, const Mask* srcMask, const AlphaChannel* srcAlpha, int32_t srcX,
                      int32_t srcY, Bitmap* dst, int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH,
                      bool smooth, ScaledPicture* out);

// Frees the lookup tables the scaler keeps between calls (at shutdown).
void ReleaseScaleTables();

}  // namespace kal
