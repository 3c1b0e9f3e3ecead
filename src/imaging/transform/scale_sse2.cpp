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

// The arithmetic shift by 15 spreads the top bit of f over its lane, giving all ones exactly when
// f is 32768 or more, so the AND yields v or 0 without a branch.
inline __m128i MulFracHi(__m128i v, __m128i f) {
    // With v = -100 and f = 49152, f reads as -16384, mulhi gives 1638400 >> 16 = 25, and adding v
    // gives -75, which is -100 * 0.75.
    return _mm_add_epi16(_mm_mulhi_epi16(v, f), _mm_and_si128(v, _mm_srai_epi16(f, 15)));
}

// Lanes [frac0 x4, frac1 x4] of two table entries.
inline __m128i TwoFractions(const ScaleStep* cols) {
    // One 16-byte load must cover exactly two entries, and the shuffle below relies on this
    // layout.
    static_assert(sizeof(ScaleStep) == 8);
    // [index0, frac0, index1, frac1]: the fractions are 16-bit lanes 2 and 6.
    const __m128i steps = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cols));
    // 0xAA picks word 2 of each half four times. A fraction fits in 16 bits, so dropping its upper
    // word loses nothing.
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(steps, 0xAA), 0xAA);
}

// Two destination pixels from the table entries at cols, with their
// fractions f: lanes of (B, G, R, top byte) for each.
inline __m128i InterpolateTwo(const uint32_t* s, const ScaleStep* cols, __m128i f, __m128i zero) {
    // Each 8-byte load takes the pixel at index and its right neighbour, so s must be readable at
    // index + 1 even where the fraction is 0.
    const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + cols[0].index)), zero);
    const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + cols[1].index)), zero);
    // Regroups by side: p0 holds the left pixels of both destinations, p1 their right neighbours.
    const __m128i p0 = _mm_unpacklo_epi64(a, b);
    const __m128i p1 = _mm_unpackhi_epi64(a, b);
    // Differences of bytes lie in -255..255, so they fit the signed lanes, and the result stays
    // between p0 and p1. From 200 to 100 with f = 49152 this gives 200 - 75 = 125.
    return _mm_add_epi16(p0, MulFracHi(_mm_sub_epi16(p1, p0), f));
}

}  // namespace

// Horizontal pass: writes four 16-bit lanes per destination pixel, the form BlendRowsSse2 reads.
void InterpolateRowSse2(const uint32_t* s, const ScaleStep* cols, int16_t* lanes, int32_t n) {
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i r0 = InterpolateTwo(s, cols + i, TwoFractions(cols + i), zero);
        const __m128i r1 = InterpolateTwo(s, cols + i + 2, TwoFractions(cols + i + 2), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + 4 * i), r0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + 4 * i + 8), r1);
    }
    // The last one to three pixels go to the portable kernel. s is not advanced, because the
    // table's indices count from the start of the row; with n = 10 the tail covers pixels 8 and 9.
    if (i < n) InterpolateRowPortable(s, cols + i, lanes + 4 * i, n - i);
}

void BlendRowsSse2(const int16_t* top, const int16_t* bottom, uint32_t fy, uint32_t* d, int32_t n) {
    // Only the low 16 bits of fy survive the cast, so fy must be within 0..65535; MulFracHi undoes
    // the signed reading.
    const __m128i f = _mm_set1_epi16(static_cast<int16_t>(fy));
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    int32_t i = 0;
    // With a zero fraction the result is the top line itself, so this loop neither loads bottom
    // nor multiplies.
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
            // The pack narrows eight lanes to bytes with saturation, and the mask then clears the
            // top byte of each pixel.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(_mm_packus_epi16(r0, r1), rgb));
        }
    }
    if (i < n) BlendRowsPortable(top + 4 * i, bottom + 4 * i, fy, d + i, n - i);
}

// Both passes in one loop. With s0 set, the top line is computed from it; with s0 null, top must
// already hold lanes from an earlier call. The bottom lanes are stored every time, in the layout
// top is read in, so a later call can take them as its top.
void InterpolateBlendRowSse2(const uint32_t* s0, const uint32_t* s1, const ScaleStep* cols, int16_t* top,
                             bool keepTop, int16_t* bottom, uint32_t fy, uint32_t* d, int32_t n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i fv = _mm_set1_epi16(static_cast<int16_t>(fy));
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        // Both source rows use the same columns, so the fractions are extracted once for the two.
        const __m128i f01 = TwoFractions(cols + i), f23 = TwoFractions(cols + i + 2);
        __m128i t01, t23;
        if (s0) {
            t01 = InterpolateTwo(s0, cols + i, f01, zero);
            t23 = InterpolateTwo(s0, cols + i + 2, f23, zero);
            // Without keepTop the new top lanes live only in registers, and this loop leaves top
            // untouched.
            if (keepTop) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(top + 4 * i), t01);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(top + 4 * i + 8), t23);
            }
        } else {
            t01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 4 * i));
            t23 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 4 * i + 8));
        }
        const __m128i b01 = InterpolateTwo(s1, cols + i, f01, zero);
        const __m128i b23 = InterpolateTwo(s1, cols + i + 2, f23, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bottom + 4 * i), b01);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bottom + 4 * i + 8), b23);
        const __m128i r01 = _mm_add_epi16(t01, MulFracHi(_mm_sub_epi16(b01, t01), fv));
        const __m128i r23 = _mm_add_epi16(t23, MulFracHi(_mm_sub_epi16(b23, t23), fv));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(_mm_packus_epi16(r01, r23), rgb));
    }
    if (i < n)
        InterpolateBlendRowPortable(s0, s1, cols + i, top + 4 * i, keepTop, bottom + 4 * i, fy, d + i, n - i);
}

}  // namespace kal
#endif
