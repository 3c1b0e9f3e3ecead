// The per-pixel blend formula shared by the single-pixel alpha operations.
#pragma once

#include <cstdint>

namespace kal {

// d + ((a * (s - d)) >> 8) on R, G and B; the top byte of the result is 0.
inline uint32_t BlendPixel(uint32_t d, uint32_t s, int32_t a) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t dc = static_cast<int32_t>((d >> shift) & 0xFF);
        const int32_t sc = static_cast<int32_t>((s >> shift) & 0xFF);
        out |= static_cast<uint32_t>(dc + ((a * (sc - dc)) >> 8)) << shift;
    }
    return out;
}

}  // namespace kal
