// SSE2 blend kernels, four pixels per step.
//
// floor(k * (o - b) / 256) is computed in 16-bit lanes: Z, the low 16 bits
// of k * (o - b), is the product itself when o >= b and the product plus
// 65536 when o < b (|product| <= 65025), so the floor is Z >> 8, less 256
// when o < b. The sum with b is exact modulo 2^16 and lies in 0..255.
// For k = 0 the product is 0 whatever the sign, so callers must not pass
// lanes with k = 0 and use the result (the alpha kernel selects the
// destination there; the level kernel handles k = 0 on its own).
#include "imaging/blend_kernels.h"

#if defined(KAL_HAVE_SSE2_KERNELS)

#include <emmintrin.h>

#include <cstring>

namespace kal {

namespace {

// base + floor(k * (other - base) / 256) per 16-bit lane.
inline __m128i BlendLanes(__m128i base, __m128i other, __m128i k) {
    const __m128i z = _mm_mullo_epi16(k, _mm_sub_epi16(other, base));
    const __m128i below = _mm_and_si128(_mm_cmplt_epi16(other, base), _mm_set1_epi16(256));
    return _mm_sub_epi16(_mm_add_epi16(base, _mm_srli_epi16(z, 8)), below);
}

// Four words: base + floor(k * (other - base) / 256) per channel, top byte 0.
inline __m128i BlendWords(__m128i base, __m128i other, __m128i kLo, __m128i kHi) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = BlendLanes(_mm_unpacklo_epi8(base, zero), _mm_unpacklo_epi8(other, zero), kLo);
    const __m128i hi = BlendLanes(_mm_unpackhi_epi8(base, zero), _mm_unpackhi_epi8(other, zero), kHi);
    return _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(0x00FFFFFF));
}

}  // namespace

namespace {

// Four pixels through their four alpha bytes.
inline void AlphaBlend4(const uint32_t* s, uint32_t* d, const uint8_t* a) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi32(-1);
    uint32_t a4;
    std::memcpy(&a4, a, 4);
    if (a4 == 0) return;
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    if (a4 == 0xFFFFFFFFu) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), sv);
        return;
    }
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    __m128i av = _mm_cvtsi32_si128(static_cast<int>(a4));
    av = _mm_unpacklo_epi8(av, av);
    av = _mm_unpacklo_epi16(av, av);  // each pixel's alpha in all four of its bytes
    __m128i r = BlendWords(dv, sv, _mm_unpacklo_epi8(av, zero), _mm_unpackhi_epi8(av, zero));
    const __m128i full = _mm_cmpeq_epi8(av, ones);
    const __m128i none = _mm_cmpeq_epi8(av, zero);
    r = _mm_or_si128(_mm_andnot_si128(full, r), _mm_and_si128(full, sv));
    r = _mm_or_si128(_mm_andnot_si128(none, r), _mm_and_si128(none, dv));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), r);
}

}  // namespace

void AlphaBlendRowSse2(const uint32_t* s, uint32_t* d, const uint8_t* a, int32_t n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi32(-1);
    int32_t i = 0;
    // Sixteen pixels at a time where their alpha bytes are all 0 or all
    // 255 (the inside and outside of shapes), four at a time elsewhere.
    for (; i + 16 <= n; i += 16) {
        const __m128i a16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(a16, zero)) == 0xFFFF) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(a16, ones)) == 0xFFFF) {
            for (int k = 0; k < 16; k += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + k),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + k)));
            continue;
        }
        for (int k = 0; k < 16; k += 4) AlphaBlend4(s + i + k, d + i + k, a + i + k);
    }
    for (; i + 4 <= n; i += 4) AlphaBlend4(s + i, d + i, a + i);
    if (i < n) AlphaBlendRowPortable(s + i, d + i, a + i, n - i);
}

void LevelBlendRowSse2(const uint32_t* s, uint32_t* d, int32_t k, int32_t n) {
    if (k == 0) {  // the source itself
        for (int32_t i = 0; i < n; ++i) d[i] = s[i] & 0x00FFFFFF;
        return;
    }
    const __m128i kv = _mm_set1_epi16(static_cast<short>(k));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), BlendWords(sv, dv, kv, kv));
    }
    if (i < n) LevelBlendRowPortable(s + i, d + i, k, n - i);
}

}  // namespace kal

#endif
