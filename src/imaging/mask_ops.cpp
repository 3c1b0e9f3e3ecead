// Mask bookkeeping: copying, setting, thresholding alpha into bits and
// building masks from a transparent colour.
#include <algorithm>

#include "imaging/blit.h"
#include "imaging/color.h"
#include "imaging/rect_fit.h"

namespace kal {

void CopyMaskRect(const Mask* src, int32_t sx, int32_t sy, Mask* dst, int32_t dx, int32_t dy,
                  int32_t w, int32_t h, bool set) {
    if (!src || !dst) return;
    if (!FitRect(sx, sy, dx, dy, w, h, src->width, src->height, dst->width, dst->height)) return;
    for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i)
            if (MaskBit(*src, sx + i, sy + j)) SetMaskBit(*dst, dx + i, dy + j, set);
}

void SetMaskRect(Mask* mask, int32_t x, int32_t y, int32_t w, int32_t h, bool set) {
    if (!mask || !FitRect(x, y, w, h, mask->width, mask->height)) return;
    for (int32_t j = 0; j < h; ++j) {
        uint8_t* row = mask->data + static_cast<int64_t>(y + j) * mask->bytesPerRow;
        int32_t i = x;
        const int32_t end = x + w;
        // Leading partial byte, whole bytes, trailing partial byte.
        for (; i < end && (i & 7); ++i) SetMaskBit(*mask, i, y + j, set);
        const int32_t whole = (end - i) / 8;
        std::fill_n(row + (i >> 3), whole, set ? 0xFF : 0x00);
        i += whole * 8;
        for (; i < end; ++i) SetMaskBit(*mask, i, y + j, set);
    }
}

void MaskFromAlpha(const AlphaChannel* alpha, int32_t sx, int32_t sy, Mask* mask, int32_t dx,
                   int32_t dy, int32_t w, int32_t h, int32_t maskMode) {
    if (!alpha || !mask) return;
    if (!FitRect(sx, sy, dx, dy, w, h, alpha->width, alpha->height, mask->width, mask->height))
        return;
    const bool visible = maskMode == kMaskVisible;
    for (int32_t j = 0; j < h; ++j) {
        const uint8_t* a = alpha->data + static_cast<int64_t>(sy + j) * alpha->bytesPerRow + sx;
        for (int32_t i = 0; i < w; ++i) SetMaskBit(*mask, dx + i, dy + j, (a[i] == 255) == visible);
    }
}

void AlphaFromMask(const Mask* mask, int32_t sx, int32_t sy, AlphaChannel* alpha, int32_t dx,
                   int32_t dy, int32_t w, int32_t h, int32_t value) {
    if (!alpha || !mask) return;
    if (!FitRect(sx, sy, dx, dy, w, h, mask->width, mask->height, alpha->width, alpha->height))
        return;
    for (int32_t j = 0; j < h; ++j) {
        uint8_t* a = alpha->data + static_cast<int64_t>(dy + j) * alpha->bytesPerRow + dx;
        for (int32_t i = 0; i < w; ++i)
            if (MaskBit(*mask, sx + i, sy + j)) a[i] = static_cast<uint8_t>(value);
    }
}

Mask* MaskFromColor(const Bitmap* bitmap, int32_t w, int32_t h, uint32_t rgb) {
    if (!bitmap || bitmap->bytesPerPixel != 4) return nullptr;
    w = std::min(w, bitmap->width);
    h = std::min(h, bitmap->height);
    Mask* mask = AllocMask(w, h, true);
    if (!mask) return nullptr;
    const uint32_t key = ColorToPixel(rgb, bitmap->pixelFormat);
    for (int32_t j = 0; j < h; ++j) {
        const uint32_t* p = BitmapRow(*bitmap, j);
        uint8_t* m = mask->data + static_cast<int64_t>(j) * mask->bytesPerRow;
        for (int32_t i = 0; i < w; ++i)
            if (p[i] != key) m[i >> 3] |= static_cast<uint8_t>(0x80u >> (i & 7));
    }
    return mask;
}

}  // namespace kal
