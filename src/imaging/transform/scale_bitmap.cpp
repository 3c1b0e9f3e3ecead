// ScaleBitmap: checks, the source rectangle, the result records, and the
// passes over pixels, mask and alpha.
#include <algorithm>

#include "imaging/transform/picture_rows.h"
#include "imaging/transform/scale.h"
#include "imaging/transform/scale_passes.h"
#include "imaging/transform/scale_tables.h"

namespace kal {

namespace {

// Cuts (x, w) to [0, limit); false when nothing is left.
bool CutSpan(int32_t& x, int32_t& w, int32_t limit) {
    int64_t x0 = x, x1 = static_cast<int64_t>(x) + w;
    x0 = std::max<int64_t>(x0, 0);
    x1 = std::min<int64_t>(x1, limit);
    if (x1 <= x0) return false;
    x = static_cast<int32_t>(x0);
    w = static_cast<int32_t>(x1 - x0);
    return true;
}

}  // namespace

ErrorCode ScaleBitmap(const Bitmap* src, const Mask* srcMask, const AlphaChannel* srcAlpha, int32_t srcX,
                      int32_t srcY, Bitmap* dst, int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH,
                      bool smooth, ScaledPicture* out) {
    if (out) *out = ScaledPicture{};
    if (dstW <= 0 || dstH <= 0) return kOk;
    if (!UsableBitmap(src) || (!dst && !out)) return kErrCannotLock;
    if (dst && (!UsableBitmap(dst) || dst->bytesPerPixel != src->bytesPerPixel ||
                dst->pixelFormat != src->pixelFormat))
        return kErrCannotLock;
    if (dst) srcMask = nullptr, srcAlpha = nullptr;
    if ((srcMask && !UsableMask(srcMask)) || (srcAlpha && !UsableAlpha(srcAlpha))) return kErrCannotLock;

    int32_t limitW = src->width, limitH = src->height;
    if (srcMask) limitW = std::min(limitW, srcMask->width), limitH = std::min(limitH, srcMask->height);
    if (srcAlpha) limitW = std::min(limitW, srcAlpha->width), limitH = std::min(limitH, srcAlpha->height);
    if (!CutSpan(srcX, srcW, limitW) || !CutSpan(srcY, srcH, limitH)) return kErrWrongUsage;

    ScaleArea area{srcX, srcY, srcW, srcH, dstW, dstH};
    ScaledPicture made;
    if (dst) {
        area.w = std::min(dstW, dst->width);
        area.h = std::min(dstH, dst->height);
    } else {
        made.bitmap = AllocBitmapLike(*src, dstW, dstH);
        if (srcMask) made.mask = AllocMask(dstW, dstH, true);
        if (srcAlpha) made.alpha = AllocAlphaChannel(dstW, dstH, false);
    }
    ScaleTables tables{};
    const bool recordsMade =
        dst || (made.bitmap && (!srcMask || made.mask) && (!srcAlpha || made.alpha));
    if (!recordsMade || !PrepareScaleTables(srcW, srcH, dstW, dstH, smooth, &tables)) {
        FreeBitmap(made.bitmap);
        FreeMask(made.mask);
        FreeAlphaChannel(made.alpha);
        return kErrOutOfMemory;
    }

    ScalePixels(*src, dst ? *dst : *made.bitmap, area, tables, smooth);
    if (made.mask) ScaleMaskBits(*srcMask, *made.mask, area, tables);
    if (made.alpha) ScaleAlphaBytes(*srcAlpha, *made.alpha, area, tables, smooth);
    if (out) *out = made;
    return kOk;
}

}  // namespace kal
