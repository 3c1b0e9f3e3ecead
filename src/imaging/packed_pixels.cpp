// Conversion between packed 32-bit pixel arrays and Bitmaps.
#include <algorithm>
#include <cstring>

#include "imaging/blit.h"
#include "runtime/memory.h"

namespace kal {

ErrorCode BitmapFromPixels(const uint32_t* argb, int32_t colour, int32_t w, int32_t h,
                           Bitmap** outBitmap, Mask** outMask) {
    *outBitmap = nullptr;
    if (outMask) *outMask = nullptr;
    if (!argb) return kErrOutOfMemory;
    Bitmap* bitmap = AllocBitmap(w, h);
    if (!bitmap) return kErrOutOfMemory;
    Mask* mask = nullptr;
    if (colour != -1 && outMask) {
        mask = AllocMask(w, h, true);
        if (!mask) {
            FreeBitmap(bitmap);
            return kErrOutOfMemory;
        }
    }
    const uint32_t key = static_cast<uint32_t>(colour);
    for (int32_t j = 0; j < h; ++j) {
        const uint32_t* s = argb + static_cast<int64_t>(j) * w;
        std::memcpy(BitmapRow(*bitmap, j), s, static_cast<size_t>(w) * 4);
        if (!mask) continue;
        uint8_t* m = mask->data + static_cast<int64_t>(j) * mask->bytesPerRow;
        for (int32_t i = 0; i < w; ++i)
            if (s[i] != key) m[i >> 3] |= static_cast<uint8_t>(0x80u >> (i & 7));
    }
    *outBitmap = bitmap;
    if (outMask) *outMask = mask;
    return kOk;
}

uint32_t* PixelsFromBitmap(const Bitmap* bitmap, int32_t w, int32_t h) {
    if (!bitmap || bitmap->bytesPerPixel != 4 || w <= 0 || h <= 0) return nullptr;
    w = std::min(w, bitmap->width);
    h = std::min(h, bitmap->height);
    auto* out = static_cast<uint32_t*>(AllocRaw(static_cast<size_t>(w) * static_cast<size_t>(h) * 4));
    if (!out) return nullptr;
    for (int32_t j = 0; j < h; ++j)
        std::memcpy(out + static_cast<int64_t>(j) * w, BitmapRow(*bitmap, j), static_cast<size_t>(w) * 4);
    return out;
}

}  // namespace kal
