// Portable blend kernels: one pixel at a time, three channels.
#include "imaging/blend_kernels.h"

namespace kal {

namespace {

// Channel by channel, the shift rounds towards minus infinity: b = 200, o = 100, k = 128 gives
// -12800 >> 8 = -50, so 150. With k in 0..255 each result stays within its byte and cannot spill
// into the next channel.
inline uint32_t BlendWord(uint32_t base, uint32_t other, int32_t k) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t b = static_cast<int32_t>((base >> shift) & 0xFF);
        const int32_t o = static_cast<int32_t>((other >> shift) & 0xFF);
        out |= static_cast<uint32_t>(b + ((k * (o - b)) >> 8)) << shift;
    }
    return out;
}

}  // namespace

void AlphaBlendRowPortable(const uint32_t* s, uint32_t* d, const uint8_t* a, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const int32_t k = a[i];
        if (k == 0) continue;
        // Full weight needs its own case, since the formula falls short: from 0 to 255 it gives
        // 65025 >> 8 = 254.
        d[i] = k == 255 ? s[i] : BlendWord(d[i], s[i], k);
    }
}

void LevelBlendRowPortable(const uint32_t* s, uint32_t* d, int32_t k, int32_t n) {
    for (int32_t i = 0; i < n; ++i) d[i] = BlendWord(s[i], d[i], k);
}

}  // namespace kal
