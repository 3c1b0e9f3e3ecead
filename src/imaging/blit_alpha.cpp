// Alpha-blended copy and level blend of 32-bit pictures.
#include <cstdio>

#include "imaging/blend_kernels.h"
#include "imaging/blit.h"
#include "imaging/picture_handles.h"
#include "imaging/rect.h"

namespace kal {

void BltAlphaBitmap(const Bitmap* src, int32_t sx, int32_t sy, Bitmap* dst, int32_t dx,
                    int32_t dy, int32_t w, int32_t h, const AlphaChannel* alpha) {
    if (!dst) {
        std::fputs("ERROR! BLTALPHABITMAP() CALLED WITH DST=NULL!\n", stdout);
        return;
    }
    if (!src || !alpha || w <= 0 || h <= 0 || dst->bytesPerPixel != 4 || src->bytesPerPixel != 4)
        return;
    // The alpha channel is laid over the source: both bound the source side.
    BlitRect r{sx, sy, w, h, dx, dy};
    const Rect srcBounds = Intersect(Bounds(src->width, src->height), Bounds(alpha->width, alpha->height));
    if (!ClipBlitRect(r, srcBounds, Bounds(dst->width, dst->height))) return;
    for (int32_t j = 0; j < r.h; ++j) {
        // The row number is widened before the multiplication so that the byte offset cannot
        // overflow 32 bits.
        const uint8_t* a = alpha->data + static_cast<int64_t>(r.srcY + j) * alpha->bytesPerRow + r.srcX;
        AlphaBlendRow(BitmapRow(*src, r.srcY + j) + r.srcX, BitmapRow(*dst, r.dstY + j) + r.dstX, a, r.w);
    }
}

void ScaleAlpha(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t level) {
    if (!src || !dst || w <= 0 || h <= 0) return;
    const int64_t n = static_cast<int64_t>(w) * h;
    // Division truncates: level 128 and byte 200 give 25600 / 255 = 100. Level 255 returns each
    // byte unchanged; levels in 0..255 keep the result within a byte.
    for (int64_t i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(level * src[i] / 255);
}

// Takes one of three paths after clipping: through srcAlpha scaled by the level, at one level for
// whole rows, or at one level for the runs a mask shows. srcAlpha wins over srcMask, which then
// only narrows the rectangle. Nothing to draw counts as kOk.
ErrorCode BltBlend(const Bitmap* src, int32_t sx, int32_t sy, Bitmap* dst, int32_t dx, int32_t dy,
                   int32_t w, int32_t h, int32_t level, const Mask* srcMask, const AlphaChannel* srcAlpha,
                   int32_t alphaW, int32_t alphaH) {
    if (!dst || !src || w <= 0 || h <= 0 || dst->bytesPerPixel != 4 || src->bytesPerPixel != 4)
        return kOk;
    Rect srcBounds = Bounds(src->width, src->height);
    if (srcMask) srcBounds = Intersect(srcBounds, Bounds(srcMask->width, srcMask->height));
    BlitRect r{sx, sy, w, h, dx, dy};
    if (!ClipBlitRect(r, srcBounds, Bounds(dst->width, dst->height))) return kOk;
    // The clamp keeps both the scaled alpha bytes and the kernel weight k within 0..255.
    if (level < 0) level = 0;
    if (level > 255) level = 255;
    if (srcAlpha) {
        if (alphaW > srcAlpha->width) alphaW = srcAlpha->width;
        if (alphaH > srcAlpha->height) alphaH = srcAlpha->height;
        // A rectangle that reaches outside the alpha channel is not cut down to it; nothing is
        // drawn.
        if (!Bounds(alphaW, alphaH).Contains(r.Source())) return kOk;
        AlphaChannelHandle scaled(AllocAlphaChannel(alphaW, alphaH, false));
        if (!scaled) return kErrOutOfMemory;
        // Scaled row by row because the source rows may be padded. The rows are written alphaW
        // bytes apart but read back through scaled's own bytesPerRow, so the two must agree.
        for (int32_t row = 0; row < alphaH; ++row)
            ScaleAlpha(srcAlpha->data + static_cast<int64_t>(row) * srcAlpha->bytesPerRow,
                       scaled->data + static_cast<int64_t>(row) * alphaW, alphaW, 1, level);
        BltAlphaBitmap(src, r.srcX, r.srcY, dst, r.dstX, r.dstY, r.w, r.h, scaled.get());
        return kOk;
    }
    // LevelBlendRow takes the source as base, so its weight is the destination's share. Level 64
    // gives k = 191; source 200 over destination 100 becomes 200 + (-19100 >> 8) = 125.
    const int32_t k = 255 - level;
    for (int32_t j = 0; j < r.h; ++j) {
        const uint32_t* s = BitmapRow(*src, r.srcY + j) + r.srcX;
        uint32_t* d = BitmapRow(*dst, r.dstY + j) + r.dstX;
        if (!srcMask) {
            LevelBlendRow(s, d, k, r.w);
            continue;
        }
        // Blend each run of visible pixels in one kernel call.
        const uint8_t* m = srcMask->data + static_cast<int64_t>(r.srcY + j) * srcMask->bytesPerRow;
        // m points at the start of the mask row, so the bit is found from the picture column, not
        // from i: column 10 is bit 5 of byte 1.
        auto visible = [&](int32_t i) {
            const int32_t x = r.srcX + i;
            return (m[x >> 3] >> (7 - (x & 7))) & 1;
        };
        int32_t i = 0;
        while (i < r.w) {
            while (i < r.w && !visible(i)) ++i;
            const int32_t start = i;
            while (i < r.w && visible(i)) ++i;
            // Hidden pixels at the end of a row leave i equal to start, and no call is made.
            if (i > start) LevelBlendRow(s + start, d + start, k, i - start);
        }
    }
    return kOk;
}

}  // namespace kal
