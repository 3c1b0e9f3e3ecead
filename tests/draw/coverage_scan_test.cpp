// The coverage run scans: every member stops at the first byte that
// differs, whatever the run's length and alignment, and never reads past n.
#include <gtest/gtest.h>

#include <vector>

#include "draw/coverage_scan.h"

namespace kal::test {
namespace {

using Scan = int32_t (*)(const uint8_t*, int32_t, int32_t, uint8_t);

int32_t Reference(const uint8_t* cov, int32_t i, int32_t n, uint8_t value) {
    while (i < n && cov[i] == value) ++i;
    return i;
}

struct ScanCase {
    const char* name;
    Scan scan;
};

class CoverageScan : public testing::TestWithParam<ScanCase> {};

TEST_P(CoverageScan, StopsAtTheFirstDifferentByte) {
    // Runs of 0 and 255 of every length up to 40 from every start up to 17,
    // followed by a differing byte (or the end of the row).
    for (const uint8_t value : {uint8_t{0}, uint8_t{255}}) {
        for (int32_t start = 0; start < 17; ++start) {
            for (int32_t run = 0; run <= 40; ++run) {
                for (const bool atEnd : {false, true}) {
                    const int32_t n = start + run + (atEnd ? 0 : 3);
                    // Exactly n bytes, so the sanitizer sees any read beyond.
                    std::vector<uint8_t> cov(static_cast<size_t>(n), value);
                    if (!atEnd) cov[static_cast<size_t>(start + run)] = value == 0 ? 1 : 254;
                    EXPECT_EQ(GetParam().scan(cov.data(), start, n, value), Reference(cov.data(), start, n, value))
                        << "value " << int{value} << " start " << start << " run " << run << " atEnd " << atEnd;
                }
            }
        }
    }
}

TEST_P(CoverageScan, EmptyRangeReturnsItsStart) {
    const uint8_t cov[4] = {0, 0, 0, 0};
    EXPECT_EQ(GetParam().scan(cov, 4, 4, 0), 4);
    EXPECT_EQ(GetParam().scan(cov, 2, 2, 0), 2);
}

const ScanCase kScans[] = {
    {"Portable", SkipCoverageRunPortable},
#if defined(__SSE2__)
    {"Sse2", SkipCoverageRunSse2},
#endif
    {"Chosen", SkipCoverageRun},
};

INSTANTIATE_TEST_SUITE_P(Members, CoverageScan, testing::ValuesIn(kScans),
                         [](const testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kal::test
