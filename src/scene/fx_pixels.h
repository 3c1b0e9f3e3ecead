// Pixel arithmetic of the effects that mix two pictures.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"

namespace kal::fx {

// Per channel old + (((new - old) x m) >> 8) (arithmetic shift), m in
// 0..256. The same as floor((old x (256 - m) + new x m) / 256), which two
// channels at a time compute without a carry between them.
inline uint32_t Mix(uint32_t old, uint32_t fresh, uint32_t m) {
    const uint32_t k = 256 - m;
    const uint32_t rb = ((old & 0xFF00FFu) * k + (fresh & 0xFF00FFu) * m) >> 8 & 0xFF00FFu;
    const uint32_t g = ((old & 0x00FF00u) * k + (fresh & 0x00FF00u) * m) >> 8 & 0x00FF00u;
    return rb | g;
}

// Rows of a 32-bit bitmap.
inline const uint32_t* RowOf(const Bitmap* b, int32_t y) { return BitmapRow(*b, y); }
inline uint32_t* RowOf(Bitmap* b, int32_t y) { return BitmapRow(*b, y); }

// The integer square root (the largest r with r * r <= v).
inline uint32_t ISqrt(uint64_t v) {
    uint64_t r = 0, bit = uint64_t{1} << 62;
    while (bit > v) bit >>= 2;
    while (bit) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return static_cast<uint32_t>(r);
}

// The non-negative remainder of v / m (m > 0); the values the effects
// meet most (0 .. 3m) without a division.
inline int32_t Wrap(int64_t v, int32_t m) {
    if (v >= 0) {
        if (v < m) return static_cast<int32_t>(v);
        if (v < 2 * static_cast<int64_t>(m)) return static_cast<int32_t>(v - m);
        if (v < 3 * static_cast<int64_t>(m)) return static_cast<int32_t>(v - 2 * static_cast<int64_t>(m));
    }
    const int64_t r = v % m;
    return static_cast<int32_t>(r < 0 ? r + m : r);
}

}  // namespace kal::fx
