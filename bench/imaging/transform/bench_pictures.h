// A photograph-like test picture: smooth gradients with some noise.
#pragma once

#include <cstdint>
#include <random>

#include "imaging/bitmap.h"

namespace kal::bench {

inline Bitmap* GradientPicture(int32_t w, int32_t h) {
    Bitmap* b = AllocBitmap(w, h);
    std::mt19937 rng(5);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t r = (x * 255 / w + (rng() & 7)) & 0xFF, g = (y * 255 / h) & 0xFF, bl = ((x + y) & 0xFF);
            BitmapRow(*b, y)[x] = r << 16 | g << 8 | bl;
        }
    return b;
}

}  // namespace kal::bench
