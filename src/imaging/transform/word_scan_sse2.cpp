// SSE2 row searches: four words per compare, the first or last match found
// from the compare's byte mask.
#include "imaging/transform/word_scan.h"

#if defined(KAL_HAVE_SSE2_WORD_SCAN)
#include <emmintrin.h>

namespace kal {

namespace {

// The unaligned load lets a search start at any word.
inline __m128i Load4(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

int32_t FindEqual(const uint32_t* p, int32_t from, int32_t to, uint32_t v) {
    const __m128i key = _mm_set1_epi32(static_cast<int>(v));
    for (; from + 4 <= to; from += 4) {
        const int bits = _mm_movemask_epi8(_mm_cmpeq_epi32(Load4(p + from), key));
        // Each word owns four mask bits, so the lowest set bit divided by 4 is the first match: 9
        // 9 7 7 searched for 7 gives 0xFF00, bit 8, word 2.
        if (bits) return from + __builtin_ctz(static_cast<unsigned>(bits)) / 4;
    }
    while (from < to && p[from] != v) ++from;
    return from;
}

int32_t FindEqualBackward(const uint32_t* p, int32_t from, int32_t to, uint32_t v) {
    const __m128i key = _mm_set1_epi32(static_cast<int>(v));
    // Blocks are taken from the end, and to moves down past each block without a match.
    for (; to - 4 >= from; to -= 4) {
        const int bits = _mm_movemask_epi8(_mm_cmpeq_epi32(Load4(p + to - 4), key));
        // The highest set bit marks the last match: mask 0x0FF0 has top bit 11, so word 2.
        if (bits) return to - 4 + (31 - __builtin_clz(static_cast<unsigned>(bits))) / 4;
    }
    // Fewer than four words remain, all below the lowered to.
    int32_t i = to - 1;
    while (i >= from && p[i] != v) --i;
    return i;
}

int32_t FindOther(const uint32_t* p, int32_t from, int32_t to, uint32_t a, uint32_t b) {
    const __m128i ka = _mm_set1_epi32(static_cast<int>(a)), kb = _mm_set1_epi32(static_cast<int>(b));
    for (; from + 4 <= to; from += 4) {
        const __m128i w = Load4(p + from);
        const int known = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi32(w, ka), _mm_cmpeq_epi32(w, kb)));
        // Inverting the mask marks the words equal to neither a nor b; a full 0xFFFF means the
        // whole block is known.
        if (known != 0xFFFF) return from + __builtin_ctz(static_cast<unsigned>(~known & 0xFFFF)) / 4;
    }
    while (from < to && (p[from] == a || p[from] == b)) ++from;
    return from;
}

int64_t CountRuns(const uint32_t* p, int32_t n, uint32_t v) {
    if (n <= 0) return 0;
    const __m128i key = _mm_set1_epi32(static_cast<int>(v));
    int64_t runs = p[0] != v;
    // Starting at 1 keeps the load at i - 1 inside the row.
    int32_t i = 1;
    __m128i sum = _mm_setzero_si128();  // per lane: minus the count, at most 2^31 / 4 steps
    for (; i + 4 <= n; i += 4) {
        const __m128i here = _mm_cmpeq_epi32(Load4(p + i), key);
        // The same four positions shifted back by one word, so each lane sees its predecessor,
        // also across block borders.
        const __m128i before = _mm_cmpeq_epi32(Load4(p + i - 1), key);
        sum = _mm_add_epi32(sum, _mm_andnot_si128(here, before));  // -1 where a run starts
    }
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sum);
    // The lanes hold negative counts, so subtracting adds them; the first is widened so that the
    // total is formed in 64 bits.
    runs -= static_cast<int64_t>(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
    for (; i < n; ++i) runs += (p[i] != v) & (p[i - 1] == v);
    return runs;
}

}  // namespace

const WordScan kWordScanSse2 = {FindEqual, FindEqualBackward, FindOther, CountRuns};

}  // namespace kal
#endif
