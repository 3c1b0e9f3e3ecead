// Colour arithmetic of the graphics library. Script colours are 0xRRGGBB
// with an optional transparency byte in bits 24..31 (0 = opaque).
#pragma once

#include <cstdint>

namespace kal {

inline uint32_t RedOf(uint32_t c) { return (c >> 16) & 0xFF; }
inline uint32_t GreenOf(uint32_t c) { return (c >> 8) & 0xFF; }
inline uint32_t BlueOf(uint32_t c) { return c & 0xFF; }

// (r * 256 + g) * 256 + b, not masked: a channel above 255 spills into the
// next one.
inline double ComposeRGB(int64_t r, int64_t g, int64_t b) { return static_cast<double>((r * 256 + g) * 256 + b); }

// alpha * 2^24 OR rgb as an unsigned 32-bit number.
inline uint32_t ComposeARGB(uint32_t alpha, uint32_t rgb) { return (alpha << 24) | rgb; }

// Per channel c1 + (((c2 - c1) * level) >> 8) (arithmetic shift), level
// 0..255; the result has no transparency byte.
inline uint32_t MixColours(uint32_t c1, uint32_t c2, int32_t level) {
    auto ch = [&](int shift) {
        const int32_t a = static_cast<int32_t>((c1 >> shift) & 0xFF), b = static_cast<int32_t>((c2 >> shift) & 0xFF);
        return static_cast<uint32_t>(a + (((b - a) * level) >> 8)) & 0xFF;
    };
    return ch(16) << 16 | ch(8) << 8 | ch(0);
}

}  // namespace kal
