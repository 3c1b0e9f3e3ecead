// Row kernels of the alpha-blended copy and the level blend on 0x00RRGGBB
// words. Each has a portable member and, on x86-64, an SSE2 member; the
// build picks one for the blits (KAL_IMAGING_SSE2), and both are always
// available for comparison.
//
// Per channel, with base b, other o and weight k:  b + ((k * (o - b)) >> 8)
// (signed product, arithmetic shift). Blended words get a zero top byte.
#pragma once

#include <cstdint>

namespace kal {

// d = blend of s over d by a[i]: 0 keeps d[i], 255 copies s[i] unchanged,
// otherwise base d, other s, weight a[i].
void AlphaBlendRowPortable(const uint32_t* s, uint32_t* d, const uint8_t* a, int32_t n);
// d = base s, other d, weight k (0..255) for every pixel.
void LevelBlendRowPortable(const uint32_t* s, uint32_t* d, int32_t k, int32_t n);

#if defined(__x86_64__) || defined(__SSE2__)
#define KAL_HAVE_SSE2_KERNELS 1
void AlphaBlendRowSse2(const uint32_t* s, uint32_t* d, const uint8_t* a, int32_t n);
void LevelBlendRowSse2(const uint32_t* s, uint32_t* d, int32_t k, int32_t n);
#endif

// The members the blits use.
void AlphaBlendRow(const uint32_t* s, uint32_t* d, const uint8_t* a, int32_t n);
void LevelBlendRow(const uint32_t* s, uint32_t* d, int32_t k, int32_t n);

// True when the blits use the SSE2 members.
bool BlendKernelsUseSse2();

}  // namespace kal
