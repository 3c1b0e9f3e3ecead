// ScaleBitmap: checks, the source rectangle, the result records, and the
// passes over pixels, mask and alpha.
#include <algorithm>
#include <utility>

#include "imaging/rect.h"
#include "imaging/transform/picture_rows.h"
#include "imaging/transform/scale.h"
#include "imaging/transform/scale_passes.h"
#include "imaging/transform/scale_tables.h"

namespace kal {

ErrorCode ScaleBitmap(const Bitmap* src, const Mask* srcMask, const AlphaChannel* srcAlpha, int32_t srcX,
                      int32_t srcY, Bitmap* dst, int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH,
                      bool smooth, ScaledPicture* out) {
    // Done first so that every early return, the kOk for an empty destination included, leaves
    // *out empty.
    if (out) *out = ScaledPicture{};
    if (dstW <= 0 || dstH <= 0) return kOk;
    if (!UsableBitmap(src) || (!dst && !out)) return kErrCannotLock;
    if (dst && (!UsableBitmap(dst) || dst->bytesPerPixel != src->bytesPerPixel ||
                dst->pixelFormat != src->pixelFormat))
        return kErrCannotLock;
    // With a given dst only pixels are written, so mask and alpha are dropped here and neither the
    // checks nor the cut below consider them.
    if (dst) srcMask = nullptr, srcAlpha = nullptr;
    if ((srcMask && !UsableMask(srcMask)) || (srcAlpha && !UsableAlpha(srcAlpha))) return kErrCannotLock;

    // The source rectangle, cut to every record it reads.
    Rect limit = Bounds(src->width, src->height);
    // One rectangle serves all passes, so the smallest record limits it: a 100-wide bitmap with an
    // 80-wide mask is read only up to column 80.
    if (srcMask) limit = Intersect(limit, Bounds(srcMask->width, srcMask->height));
    if (srcAlpha) limit = Intersect(limit, Bounds(srcAlpha->width, srcAlpha->height));
    const Rect from = Intersect(Rect{srcX, srcY, srcW, srcH}, limit);
    if (from.Empty()) return kErrWrongUsage;
    // The tables use the cut size, so what remains is stretched over the full destination: srcX =
    // -10 with srcW = 50 leaves 40 columns to fill dstW.
    srcW = from.width, srcH = from.height;

    ScaleArea area{from.x, from.y, from.width, from.height, dstW, dstH};
    ScaledPicture made;
    if (dst) {
        // Limits only what is written. The tables are still made for dstW x dstH, so a smaller dst
        // shows a cropped picture at the same scale.
        area.w = std::min(dstW, dst->width);
        area.h = std::min(dstH, dst->height);
    } else {
        made.bitmap = AllocBitmapLike(*src, dstW, dstH);
        if (srcMask) made.mask.reset(AllocMask(dstW, dstH, true));
        if (srcAlpha) made.alpha.reset(AllocAlphaChannel(dstW, dstH, false));
    }
    ScaleTables tables{};
    const bool recordsMade =
        dst || (made.bitmap && (!srcMask || made.mask) && (!srcAlpha || made.alpha));
    if (!recordsMade || !PrepareScaleTables(srcW, srcH, dstW, dstH, smooth, &tables)) return kErrOutOfMemory;

    ScalePixels(*src, dst ? *dst : *made.bitmap, area, tables, smooth);
    if (made.mask) ScaleMaskBits(*srcMask, *made.mask, area, tables);
    if (made.alpha) ScaleAlphaBytes(*srcAlpha, *made.alpha, area, tables, smooth);
    if (out) *out = std::move(made);
    return kOk;
}

}  // namespace kal
