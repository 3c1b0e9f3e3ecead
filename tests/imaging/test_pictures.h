// Small helpers for building and comparing pictures in imaging tests.
#pragma once

#include <memory>
#include <vector>

#include "imaging/bitmap.h"

namespace kal::test {

struct BitmapDeleter {
    void operator()(Bitmap* b) const { FreeBitmap(b); }
};
struct MaskDeleter {
    void operator()(Mask* m) const { FreeMask(m); }
};
struct AlphaDeleter {
    void operator()(AlphaChannel* a) const { FreeAlphaChannel(a); }
};
using BitmapPtr = std::unique_ptr<Bitmap, BitmapDeleter>;
using MaskPtr = std::unique_ptr<Mask, MaskDeleter>;
using AlphaPtr = std::unique_ptr<AlphaChannel, AlphaDeleter>;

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
