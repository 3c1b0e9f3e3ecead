// Mask bookkeeping: copying, setting, thresholding alpha into bits and
// building masks from a transparent colour.
#include <algorithm>

#include "imaging/blit.h"
#include "imaging/color.h"
#include "imaging/rect.h"

namespace kal {

// Uses the source as a stencil: only its 1 bits write to dst, and they write the value of set.
// With set false the shape is erased from dst; where the source bit is 0, dst keeps its bit.
void CopyMaskRect(const Mask* src, int32_t sx, int32_t sy, Mask* dst, int32_t dx, int32_t dy,
                  int32_t w, int32_t h, bool set) {
    BlitRect r{sx, sy, w, h, dx, dy};
    if (!src || !dst) return;
    if (!ClipBlitRect(r, Bounds(src->width, src->height), Bounds(dst->width, dst->height))) return;
    for (int32_t j = 0; j < r.h; ++j)
        for (int32_t i = 0; i < r.w; ++i)
            if (MaskBit(*src, r.srcX + i, r.srcY + j)) SetMaskBit(*dst, r.dstX + i, r.dstY + j, set);
}

// Works on the part of the rectangle inside the mask. For x = 3 and w = 20, bits 3 to 7 are set
// singly, bits 8 to 15 as one byte, and bits 16 to 22 singly.
void SetMaskRect(Mask* mask, int32_t x, int32_t y, int32_t w, int32_t h, bool set) {
    Rect r{x, y, w, h};
    if (!mask || !ClipToPicture(r, mask->width, mask->height)) return;
    for (int32_t j = 0; j < r.height; ++j) {
        const int32_t y1 = r.y + j;
        uint8_t* row = mask->data + static_cast<int64_t>(y1) * mask->bytesPerRow;
        int32_t i = r.x;
        const int32_t end = r.x + r.width;
        // Leading partial byte, whole bytes, trailing partial byte.
        for (; i < end && (i & 7); ++i) SetMaskBit(*mask, i, y1, set);
        // Zero when the range ends within its first byte: x = 3 and w = 2 leave i equal to end, so
        // the fill and the last loop do nothing.
        const int32_t whole = (end - i) / 8;
        std::fill_n(row + (i >> 3), whole, set ? 0xFF : 0x00);
        i += whole * 8;
        for (; i < end; ++i) SetMaskBit(*mask, i, y1, set);
    }
}

// Only alpha 255 counts as opaque; 254 is treated like 0. With kMaskVisible opaque pixels become
// 1, with another mode they become 0. Every bit of the clipped area is written, unlike in
// CopyMaskRect.
void MaskFromAlpha(const AlphaChannel* alpha, int32_t sx, int32_t sy, Mask* mask, int32_t dx,
                   int32_t dy, int32_t w, int32_t h, int32_t maskMode) {
    BlitRect r{sx, sy, w, h, dx, dy};
    if (!alpha || !mask) return;
    if (!ClipBlitRect(r, Bounds(alpha->width, alpha->height), Bounds(mask->width, mask->height))) return;
    const bool visible = maskMode == kMaskVisible;
    for (int32_t j = 0; j < r.h; ++j) {
        const uint8_t* a = alpha->data + static_cast<int64_t>(r.srcY + j) * alpha->bytesPerRow + r.srcX;
        for (int32_t i = 0; i < r.w; ++i) SetMaskBit(*mask, r.dstX + i, r.dstY + j, (a[i] == 255) == visible);
    }
}

// Alpha changes only under 1 bits of the mask and is kept elsewhere. Just the low 8 bits of value
// are stored.
void AlphaFromMask(const Mask* mask, int32_t sx, int32_t sy, AlphaChannel* alpha, int32_t dx,
                   int32_t dy, int32_t w, int32_t h, int32_t value) {
    BlitRect r{sx, sy, w, h, dx, dy};
    if (!alpha || !mask) return;
    if (!ClipBlitRect(r, Bounds(mask->width, mask->height), Bounds(alpha->width, alpha->height))) return;
    for (int32_t j = 0; j < r.h; ++j) {
        uint8_t* a = alpha->data + static_cast<int64_t>(r.dstY + j) * alpha->bytesPerRow + r.dstX;
        for (int32_t i = 0; i < r.w; ++i)
            if (MaskBit(*mask, r.srcX + i, r.srcY + j)) a[i] = static_cast<uint8_t>(value);
    }
}

// The caller owns the returned mask. It can be smaller than asked for, because w and h are cut to
// the bitmap's size.
Mask* MaskFromColor(const Bitmap* bitmap, int32_t w, int32_t h, uint32_t rgb) {
    if (!bitmap || bitmap->bytesPerPixel != 4) return nullptr;
    w = std::min(w, bitmap->width);
    h = std::min(h, bitmap->height);
    Mask* mask = AllocMask(w, h, true);
    if (!mask) return nullptr;
    // Converted once to the bitmap's own format, so that whole pixel words can be compared below.
    const uint32_t key = ColorToPixel(rgb, bitmap->pixelFormat);
    for (int32_t j = 0; j < h; ++j) {
        const uint32_t* p = BitmapRow(*bitmap, j);
        // Bits are only ORed in here, so the mask has to start out all zero.
        uint8_t* m = mask->data + static_cast<int64_t>(j) * mask->bytesPerRow;
        for (int32_t i = 0; i < w; ++i)
            if (p[i] != key) m[i >> 3] |= static_cast<uint8_t>(0x80u >> (i & 7));
    }
    return mask;
}

}  // namespace kal
