// Small helpers for building and comparing pictures in imaging tests.
#pragma once

#include <vector>

#include "imaging/bitmap.h"
#include "imaging/picture_handles.h"

namespace kal::test {

// The player's own owning handles, under the short names the tests use.
using BitmapPtr = BitmapHandle;
using MaskPtr = MaskHandle;
using AlphaPtr = AlphaChannelHandle;

// A w x h bitmap filled with colour.
inline BitmapPtr SolidBitmap(int32_t w, int32_t h, uint32_t colour) {
    BitmapPtr b(AllocBitmap(w, h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) BitmapRow(*b, y)[x] = colour;
    return b;
}

// A bitmap whose pixel (x, y) is (x << 8) | y | 0x10000: every pixel different.
inline BitmapPtr NumberedBitmap(int32_t w, int32_t h) {
    BitmapPtr b(AllocBitmap(w, h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) BitmapRow(*b, y)[x] = 0x10000u | (uint32_t(x) << 8) | uint32_t(y);
    return b;
}

inline uint32_t Px(const Bitmap& b, int32_t x, int32_t y) { return BitmapRow(b, y)[x]; }

}  // namespace kal::test
