/*
 * Finds the end of a run of equal coverage bytes by comparing whole blocks first and single bytes
 * at the tail. The portable version stops at the first eight-byte word that differs and lets
 * SkipBytes find the byte in it, while the SSE2 version takes the index from a comparison mask.
 */
#include "draw/coverage_scan.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kal {

namespace {

int32_t SkipBytes(const uint8_t* cov, int32_t i, int32_t n, uint8_t value) {
    while (i < n && cov[i] == value) ++i;
    return i;
}

}  // namespace

int32_t SkipCoverageRunPortable(const uint8_t* cov, int32_t i, int32_t n, uint8_t value) {
    // The multiplication repeats the value in all eight bytes, so 0x80 gives 0x8080808080808080
    // and byte order does not matter.
    const uint64_t pattern = uint64_t{0x0101010101010101} * value;
    for (uint64_t word; i + 8 <= n; i += 8) {
        // cov + i need not be aligned for a 64-bit read, hence memcpy.
        std::memcpy(&word, cov + i, 8);
        if (word != pattern) break;
    }
    return SkipBytes(cov, i, n, value);
}

#if defined(__SSE2__)
int32_t SkipCoverageRunSse2(const uint8_t* cov, int32_t i, int32_t n, uint8_t value) {
    const __m128i v = _mm_set1_epi8(static_cast<char>(value));
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cov + i));
        const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, v)));
        // The lowest clear bit is the first byte that differs.
        if (same != 0xFFFF) return i + __builtin_ctz(~same);
    }
    return SkipBytes(cov, i, n, value);
}

int32_t SkipCoverageRun(const uint8_t* cov, int32_t i, int32_t n, uint8_t value) {
    return SkipCoverageRunSse2(cov, i, n, value);
}
#else
int32_t SkipCoverageRun(const uint8_t* cov, int32_t i, int32_t n, uint8_t value) {
    return SkipCoverageRunPortable(cov, i, n, value);
}
#endif

}  // namespace kal
