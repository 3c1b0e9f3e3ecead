/*
 * Moves 32-bit pixels in bulk: whole rows, groups of eight chosen by a bit mask, and fills with
 * one value. Each copy has a portable form and, where the compiler targets SSE2, a vector form
 * with the same result. CopyRow and MaskedCopy8 forward to one of the two, chosen by a build
 * macro, and nothing here keeps state.
 */
#include "imaging/copy_kernels.h"

#include <cstring>
#include <cwchar>

#if defined(__x86_64__) || defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kal {

void CopyRowPortable(const uint32_t* s, uint32_t* d, size_t n) { std::memcpy(d, s, n * 4); }

#if defined(__x86_64__) || defined(__SSE2__)
void CopyRowSse2(const uint32_t* s, uint32_t* d, size_t n) {
    size_t i = 0;
    // Each pass moves 16 pixels as four 16-byte vectors, and the loop after it takes the rest: n =
    // 20 makes one pass and four single copies. The unaligned loads and stores let a row start at
    // any pixel.
    for (; i + 16 <= n; i += 16) {
        const __m128i* p = reinterpret_cast<const __m128i*>(s + i);
        const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1);
        const __m128i c = _mm_loadu_si128(p + 2), e = _mm_loadu_si128(p + 3);
        __m128i* q = reinterpret_cast<__m128i*>(d + i);
        _mm_storeu_si128(q, a), _mm_storeu_si128(q + 1, b);
        _mm_storeu_si128(q + 2, c), _mm_storeu_si128(q + 3, e);
    }
    for (; i < n; ++i) d[i] = s[i];
}
#endif

void MaskedCopy8Portable(const uint32_t* s, uint32_t* d, unsigned bits) {
    // Bit 7 stands for pixel 0: bits = 0xA0 copies pixels 0 and 2 only.
    for (int k = 0; k < 8; ++k)
        if (bits & (0x80u >> k)) d[k] = s[k];
}

#if defined(__x86_64__) || defined(__SSE2__)
// Each lane picks its bit out of `bits` and becomes all ones or zeros,
// then chooses between source and destination.
void MaskedCopy8Sse2(const uint32_t* s, uint32_t* d, unsigned bits) {
    const __m128i all = _mm_set1_epi32(static_cast<int>(bits));
    // _mm_set_epi32 takes the highest lane first, so 0x80 lands in lane 0, the first pixel in
    // memory.
    const __m128i lo = _mm_set_epi32(0x10, 0x20, 0x40, 0x80), hi = _mm_set_epi32(0x01, 0x02, 0x04, 0x08);
    const __m128i mlo = _mm_cmpeq_epi32(_mm_and_si128(all, lo), lo);
    const __m128i mhi = _mm_cmpeq_epi32(_mm_and_si128(all, hi), hi);
    const __m128i* sp = reinterpret_cast<const __m128i*>(s);
    __m128i* dp = reinterpret_cast<__m128i*>(d);
    const __m128i a = _mm_loadu_si128(dp), b = _mm_loadu_si128(dp + 1);
    // Unselected pixels are written back with the value just loaded, so all eight destination
    // pixels must be readable and writable, even when few bits are set.
    _mm_storeu_si128(dp, _mm_or_si128(_mm_and_si128(mlo, _mm_loadu_si128(sp)), _mm_andnot_si128(mlo, a)));
    _mm_storeu_si128(dp + 1, _mm_or_si128(_mm_and_si128(mhi, _mm_loadu_si128(sp + 1)), _mm_andnot_si128(mhi, b)));
}
#endif

#if defined(KAL_IMAGING_SSE2) && (defined(__x86_64__) || defined(__SSE2__))
void CopyRow(const uint32_t* s, uint32_t* d, size_t n) { CopyRowSse2(s, d, n); }
void MaskedCopy8(const uint32_t* s, uint32_t* d, unsigned bits) { MaskedCopy8Sse2(s, d, bits); }
#else
void CopyRow(const uint32_t* s, uint32_t* d, size_t n) { CopyRowPortable(s, d, n); }
void MaskedCopy8(const uint32_t* s, uint32_t* d, unsigned bits) { MaskedCopy8Portable(s, d, bits); }
#endif

void FillWords(uint32_t* d, size_t n, uint32_t value) {
    // The width of wchar_t depends on the platform: 16 bits on Windows, which takes the loop, and
    // usually 32 on Linux, which takes wmemset.
    if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
        std::wmemset(reinterpret_cast<wchar_t*>(d), static_cast<wchar_t>(value), n);
    } else {
        for (size_t i = 0; i < n; ++i) d[i] = value;
    }
}

}  // namespace kal
