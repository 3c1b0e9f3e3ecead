// Searches and fills along rows of 32-bit pixel words, used by the flood
// fill. Each has a portable member and, on x86-64, an SSE2 member giving
// the same results; the fill uses the members selected at build time.
#pragma once

#include <cstdint>

namespace kal {

struct WordScan {
    // The first i in [from, to) with p[i] == v, or to.
    int32_t (*findEqual)(const uint32_t* p, int32_t from, int32_t to, uint32_t v);
    // The last i in [from, to) with p[i] == v, or from - 1.
    int32_t (*findEqualBackward)(const uint32_t* p, int32_t from, int32_t to, uint32_t v);
    // The first i in [from, to) with p[i] != a and p[i] != b, or to.
    int32_t (*findOther)(const uint32_t* p, int32_t from, int32_t to, uint32_t a, uint32_t b);
    // The number of i in [0, n) with p[i] != v and (i == 0 or p[i - 1] == v):
    // the runs of words other than v.
    int64_t (*countRuns)(const uint32_t* p, int32_t n, uint32_t v);
};

extern const WordScan kWordScanPortable;
#if defined(__x86_64__) || defined(__SSE2__)
#define KAL_HAVE_SSE2_WORD_SCAN 1
extern const WordScan kWordScanSse2;
#endif

// The members the flood fill uses.
const WordScan& ActiveWordScan();

}  // namespace kal
