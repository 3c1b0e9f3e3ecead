// SSE2 scaler kernels.
//
// (v * f) >> 16 for a signed 16-bit v and an unsigned 16-bit f is computed
// exactly as mulhi(v, f as signed) + (f >= 32768 ? v : 0), because reading
// f as signed subtracts 65536 * v from the product.
#include "imaging/transform/scale_kernels.h"

#if defined(KAL_HAVE_SSE2_SCALE_KERNELS)
#include <emmintrin.h>

namespace kal {

namespace {

inline __m128i MulFracHi(__m128i v, __m128i f) {
    return _mm_add_epi16(_mm_mulhi_epi16(v, f), _mm_and_si128(v, _mm_srai_epi16(f, 15)));
}

// Lanes [f0 x4, f1 x4].
inline __m128i TwoFractions(uint32_t f0, uint32_t f1) {
    const __m128i v = _mm_cvtsi32_si128(static_cast<int>(f0 | (f1 << 16)));
    const __m128i w = _mm_unpacklo_epi16(v, v);
    return _mm_unpacklo_epi32(w, w);
}

}  // namespace

void InterpolateRowSse2(const uint32_t* s, const ScaleStep* cols, int16_t* lanes, int32_t n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i noX = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    int32_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + cols[i].index));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + cols[i + 1].index));
        const __m128i ab = _mm_unpacklo_epi64(a, b);
        const __m128i lo = _mm_unpacklo_epi8(ab, zero);  // p0 and p1 of pixel i
        const __m128i hi = _mm_unpackhi_epi8(ab, zero);  // p0 and p1 of pixel i + 1
        const __m128i p0 = _mm_unpacklo_epi64(lo, hi);
        const __m128i p1 = _mm_unpackhi_epi64(lo, hi);
        const __m128i f = TwoFractions(cols[i].frac, cols[i + 1].frac);
        const __m128i r = _mm_add_epi16(p0, MulFracHi(_mm_sub_epi16(p1, p0), f));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + 4 * i), _mm_and_si128(r, noX));
    }
    if (i < n) InterpolateRowPortable(s, cols + i, lanes + 4 * i, n - i);
}

void BlendRowsSse2(const int16_t* top, const int16_t* bottom, uint32_t fy, uint32_t* d, int32_t n) {
    const __m128i f = _mm_set1_epi16(static_cast<int16_t>(fy));
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    int32_t i = 0;
    if (fy == 0) {
        for (; i + 4 <= n; i += 4) {
            const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 4 * i));
            const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 4 * i + 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(_mm_packus_epi16(t0, t1), rgb));
        }
    } else {
        for (; i + 4 <= n; i += 4) {
            const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 4 * i));
            const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 4 * i + 8));
            const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 4 * i));
            const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 4 * i + 8));
            const __m128i r0 = _mm_add_epi16(t0, MulFracHi(_mm_sub_epi16(b0, t0), f));
            const __m128i r1 = _mm_add_epi16(t1, MulFracHi(_mm_sub_epi16(b1, t1), f));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(_mm_packus_epi16(r0, r1), rgb));
        }
    }
    if (i < n) BlendRowsPortable(top + 4 * i, bottom + 4 * i, fy, d + i, n - i);
}

}  // namespace kal
#endif
