#include "imaging/pixel_rows.h"

#include <cstring>

namespace kal {

namespace {

// The four bytes at p as a big-endian word.
inline uint32_t LoadBE32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return __builtin_bswap32(v);
}

}  // namespace

void RgbRowToWords(const uint8_t* rgb, uint32_t* out, int32_t n) {
    // A 4-byte load reads one byte of the next pixel, so the last pixel is
    // assembled byte by byte.
    int32_t i = 0;
    for (; i + 1 < n; ++i) out[i] = LoadBE32(rgb + 3 * i) >> 8;
    for (; i < n; ++i) {
        const uint8_t* p = rgb + 3 * i;
        out[i] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
}

void RgbaRowToWords(const uint8_t* rgba, uint32_t* out, uint8_t* alpha, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t v = LoadBE32(rgba + 4 * i);  // 0xRRGGBBAA
        out[i] = (v >> 8) | (v << 24);
        alpha[i] = static_cast<uint8_t>(v);
    }
}

}  // namespace kal
