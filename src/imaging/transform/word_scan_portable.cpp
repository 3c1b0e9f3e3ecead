// Portable row searches.
#include "imaging/transform/word_scan.h"

namespace kal {

namespace {

int32_t FindEqual(const uint32_t* p, int32_t from, int32_t to, uint32_t v) {
    while (from < to && p[from] != v) ++from;
    return from;
}

int32_t FindEqualBackward(const uint32_t* p, int32_t from, int32_t to, uint32_t v) {
    // For an empty range this is already from - 1, the not-found result.
    int32_t i = to - 1;
    while (i >= from && p[i] != v) --i;
    return i;
}

int32_t FindOther(const uint32_t* p, int32_t from, int32_t to, uint32_t a, uint32_t b) {
    while (from < to && (p[from] == a || p[from] == b)) ++from;
    return from;
}

int64_t CountRuns(const uint32_t* p, int32_t n, uint32_t v) {
    if (n <= 0) return 0;
    // Word 0 has no predecessor, so it starts a run whenever it differs from v.
    int64_t runs = p[0] != v;
    // Counts only the first word of each run: for v = 7, the words 1 2 7 3 give 2.
    for (int32_t i = 1; i < n; ++i) runs += (p[i] != v) & (p[i - 1] == v);
    return runs;
}

}  // namespace

const WordScan kWordScanPortable = {FindEqual, FindEqualBackward, FindOther, CountRuns};

}  // namespace kal
