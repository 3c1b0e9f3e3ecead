// Alpha channel bookkeeping: alpha-to-alpha copies and fills.
#include <cstring>

#include "imaging/blit.h"
#include "imaging/rect_fit.h"

namespace kal {

void CopyAlphaRect(const AlphaChannel* src, int32_t sx, int32_t sy, AlphaChannel* dst, int32_t dx,
                   int32_t dy, int32_t w, int32_t h, int32_t mode, int32_t value) {
    if (!src || !dst) return;
    if (!FitRect(sx, sy, dx, dy, w, h, src->width, src->height, dst->width, dst->height)) return;
    for (int32_t j = 0; j < h; ++j) {
        const uint8_t* s = src->data + static_cast<int64_t>(sy + j) * src->bytesPerRow + sx;
        uint8_t* t = dst->data + static_cast<int64_t>(dy + j) * dst->bytesPerRow + dx;
        if (mode == kAlphaCopy) {
            std::memmove(t, s, static_cast<size_t>(w));
            continue;
        }
        for (int32_t i = 0; i < w; ++i) {
            const uint8_t v = s[i];
            if (v == 0) continue;
            switch (mode) {
                case kAlphaCopyNonZero: t[i] = v; break;
                case kAlphaInvertNonZero: t[i] = static_cast<uint8_t>(255 - v); break;
                case kAlphaOpaqueNonZero: t[i] = 255; break;
                case kAlphaScaleNonZero: t[i] = static_cast<uint8_t>(value * v / 255); break;
                case kAlphaInvertBoth:
                    if (t[i] != 0) t[i] = static_cast<uint8_t>(~v);
                    break;
                case kAlphaValueNonZero: t[i] = static_cast<uint8_t>(value); break;
                default: break;
            }
        }
    }
}

void FillAlphaRect(AlphaChannel* alpha, int32_t x, int32_t y, int32_t w, int32_t h, int32_t value) {
    if (!alpha || !FitRect(x, y, w, h, alpha->width, alpha->height)) return;
    for (int32_t j = 0; j < h; ++j)
        std::memset(alpha->data + static_cast<int64_t>(y + j) * alpha->bytesPerRow + x,
                    static_cast<uint8_t>(value), static_cast<size_t>(w));
}

}  // namespace kal
