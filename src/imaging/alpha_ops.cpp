// Alpha channel bookkeeping: alpha-to-alpha copies and fills.
#include <cstring>

#include "imaging/blit.h"
#include "imaging/rect.h"

namespace kal {

// Clips the rectangle to both channels, then works row by row. Apart from kAlphaCopy, the modes
// treat a zero source byte as a hole and leave the destination byte as it was. An unknown mode
// changes nothing.
void CopyAlphaRect(const AlphaChannel* src, int32_t sx, int32_t sy, AlphaChannel* dst, int32_t dx,
                   int32_t dy, int32_t w, int32_t h, int32_t mode, int32_t value) {
    BlitRect r{sx, sy, w, h, dx, dy};
    if (!src || !dst) return;
    if (!ClipBlitRect(r, Bounds(src->width, src->height), Bounds(dst->width, dst->height))) return;
    for (int32_t j = 0; j < r.h; ++j) {
        // The row offset is computed in 64 bits, so a large channel does not overflow the product.
        const uint8_t* s = src->data + static_cast<int64_t>(r.srcY + j) * src->bytesPerRow + r.srcX;
        uint8_t* t = dst->data + static_cast<int64_t>(r.dstY + j) * dst->bytesPerRow + r.dstX;
        if (mode == kAlphaCopy) {
            // memmove allows the two byte ranges of a row to overlap, as they may when both
            // channels are the same.
            std::memmove(t, s, static_cast<size_t>(r.w));
            continue;
        }
        for (int32_t i = 0; i < r.w; ++i) {
            const uint8_t v = s[i];
            if (v == 0) continue;
            switch (mode) {
                case kAlphaCopyNonZero: t[i] = v; break;
                case kAlphaInvertNonZero: t[i] = static_cast<uint8_t>(255 - v); break;
                case kAlphaOpaqueNonZero: t[i] = 255; break;
                // With value 128 and a source byte of 200 this stores 25600 / 255 = 100.
                case kAlphaScaleNonZero: t[i] = static_cast<uint8_t>(value * v / 255); break;
                case kAlphaInvertBoth:
                    // Both bytes must be non-zero. Cut to 8 bits, ~v equals 255 - v, so 200
                    // becomes 55.
                    if (t[i] != 0) t[i] = static_cast<uint8_t>(~v);
                    break;
                case kAlphaValueNonZero: t[i] = static_cast<uint8_t>(value); break;
                default: break;
            }
        }
    }
}

// Only the low byte of value is written, so 256 fills with 0.
void FillAlphaRect(AlphaChannel* alpha, int32_t x, int32_t y, int32_t w, int32_t h, int32_t value) {
    Rect r{x, y, w, h};
    if (!alpha || !ClipToPicture(r, alpha->width, alpha->height)) return;
    for (int32_t j = 0; j < r.height; ++j)
        std::memset(alpha->data + static_cast<int64_t>(r.y + j) * alpha->bytesPerRow + r.x,
                    static_cast<uint8_t>(value), static_cast<size_t>(r.width));
}

}  // namespace kal
