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

#if defined(KAL_IMAGING_SSE2) && (defined(__x86_64__) || defined(__SSE2__))
void CopyRow(const uint32_t* s, uint32_t* d, size_t n) { CopyRowSse2(s, d, n); }
#else
void CopyRow(const uint32_t* s, uint32_t* d, size_t n) { CopyRowPortable(s, d, n); }
#endif

void FillWords(uint32_t* d, size_t n, uint32_t value) {
    if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
        std::wmemset(reinterpret_cast<wchar_t*>(d), static_cast<wchar_t>(value), n);
    } else {
        for (size_t i = 0; i < n; ++i) d[i] = value;
    }
}

}  // namespace kal
