// Row access and validity checks shared by the transformations, and the
// allocation of result bitmaps of the same depth as their source.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "imaging/picture_handles.h"

namespace kal {

// True when the bitmap has pixels, a positive size, a depth of 2, 3 or 4
// bytes and rows long enough for its width.
inline bool UsableBitmap(const Bitmap* b) {
    return b && b->pixels && b->width > 0 && b->height > 0 &&
           (b->bytesPerPixel == 2 || b->bytesPerPixel == 3 || b->bytesPerPixel == 4) &&
           static_cast<int64_t>(b->bytesPerRow) >= static_cast<int64_t>(b->width) * b->bytesPerPixel;
}

inline bool UsableMask(const Mask* m) {
    return m && m->data && m->width > 0 && m->height > 0 && m->bytesPerRow >= (m->width + 7) / 8;
}

inline bool UsableAlpha(const AlphaChannel* a) {
    return a && a->data && a->width > 0 && a->height > 0 && a->bytesPerRow >= a->width;
}

inline uint8_t* RowBytes(const Bitmap& b, int32_t y) {
    return b.pixels + static_cast<int64_t>(y) * b.bytesPerRow;
}
inline uint8_t* MaskRow(const Mask& m, int32_t y) { return m.data + static_cast<int64_t>(y) * m.bytesPerRow; }
inline uint8_t* AlphaRow(const AlphaChannel& a, int32_t y) {
    return a.data + static_cast<int64_t>(y) * a.bytesPerRow;
}

// A new bitmap of width x height with the depth and pixel format of like
// (created bitmaps are 4-byte; the 2- and 3-byte ones follow the same rules:
// rows of width x depth bytes, one spare row). Null when memory runs out.
BitmapHandle AllocBitmapLike(const Bitmap& like, int32_t width, int32_t height);

}  // namespace kal
