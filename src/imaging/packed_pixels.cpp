// Conversion between packed 32-bit pixel arrays and Bitmaps.
#include <algorithm>
#include <cstring>
#include <utility>

#include "imaging/blit.h"

namespace kal {

// Both outputs are emptied first and filled only at the end, so an error leaves them empty. A
// colour of -1 means no transparent colour, and then *outMask stays empty.
ErrorCode BitmapFromPixels(const uint32_t* argb, int32_t colour, int32_t w, int32_t h,
                           BitmapHandle* outBitmap, MaskHandle* outMask) {
    outBitmap->reset();
    if (outMask) outMask->reset();
    if (!argb) return kErrOutOfMemory;
    BitmapHandle bitmap(AllocBitmap(w, h));
    if (!bitmap) return kErrOutOfMemory;
    MaskHandle mask;
    if (colour != -1 && outMask) {
        mask.reset(AllocMask(w, h, true));
        if (!mask) return kErrOutOfMemory;
    }
    // Compared with all 32 bits of a pixel, so the top byte must match too: 0x00FF0000 does not
    // match 0xFFFF0000.
    const uint32_t key = static_cast<uint32_t>(colour);
    for (int32_t j = 0; j < h; ++j) {
        const uint32_t* s = argb + static_cast<int64_t>(j) * w;
        std::memcpy(BitmapRow(*bitmap, j), s, static_cast<size_t>(w) * 4);
        if (!mask) continue;
        uint8_t* m = mask->data + static_cast<int64_t>(j) * mask->bytesPerRow;
        for (int32_t i = 0; i < w; ++i)
            if (s[i] != key) m[i >> 3] |= static_cast<uint8_t>(0x80u >> (i & 7));
    }
    *outBitmap = std::move(bitmap);
    if (outMask) *outMask = std::move(mask);
    return kOk;
}

// The result is packed at the clipped width, not the requested one: asking for 100 columns of an
// 80-wide bitmap gives rows of 80 words, and the caller must step by that.
MemBuffer<uint32_t> PixelsFromBitmap(const Bitmap* bitmap, int32_t w, int32_t h) {
    if (!bitmap || bitmap->bytesPerPixel != 4 || w <= 0 || h <= 0) return nullptr;
    w = std::min(w, bitmap->width);
    h = std::min(h, bitmap->height);
    MemBuffer<uint32_t> out = AllocRawBuffer<uint32_t>(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (!out) return nullptr;
    for (int32_t j = 0; j < h; ++j)
        std::memcpy(out.get() + static_cast<int64_t>(j) * w, BitmapRow(*bitmap, j), static_cast<size_t>(w) * 4);
    return out;
}

}  // namespace kal
