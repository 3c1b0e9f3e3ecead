// The flood fill's row searches: the portable members on small rows, and
// the SSE2 members agreeing with them on every start, end and match place.
#include "imaging/transform/word_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kal {
namespace {

// Ranges run from the first index up to but not including the second. A forward search that finds
// nothing returns the end, a backward one returns the start minus 1.
TEST(WordScan, PortableMembers) {
    const WordScan& s = kWordScanPortable;
    const std::vector<uint32_t> row = {5, 1, 1, 7, 5, 5, 1, 9};
    EXPECT_EQ(s.findEqual(row.data(), 0, 8, 5), 0);
    EXPECT_EQ(s.findEqual(row.data(), 1, 8, 5), 4);
    EXPECT_EQ(s.findEqual(row.data(), 5, 8, 7), 8);   // none: the end
    // When the end lies before the start, the start is returned and not the end.
    EXPECT_EQ(s.findEqual(row.data(), 6, 3, 1), 6);   // empty range
    EXPECT_EQ(s.findEqualBackward(row.data(), 0, 8, 5), 5);
    EXPECT_EQ(s.findEqualBackward(row.data(), 1, 4, 5), 0);  // none: from - 1
    // Looks for the first word equal to neither value; the 7 at index 3 is the first that is not 5
    // or 1.
    EXPECT_EQ(s.findOther(row.data(), 0, 8, 5, 1), 3);
    EXPECT_EQ(s.findOther(row.data(), 4, 7, 5, 1), 7);
    EXPECT_EQ(s.countRuns(row.data(), 8, 5), 2);  // 1 1 7 and 1 9
    // Counts stretches of words that differ from the value: 5, then 7 5 5, then 9.
    EXPECT_EQ(s.countRuns(row.data(), 8, 1), 3);
    EXPECT_EQ(s.countRuns(row.data(), 0, 1), 0);
}

#if defined(KAL_HAVE_SSE2_WORD_SCAN)
TEST(WordScan, Sse2MatchesPortable) {
    std::mt19937 rng(3);
    const WordScan& p = kWordScanPortable;
    const WordScan& q = kWordScanSse2;
    // Lengths on both sides of multiples of four, the number of words in an SSE2 register,
    // exercise the leftover words as well as full blocks.
    for (int32_t n : {0, 1, 3, 4, 5, 8, 13, 64, 301}) {
        for (int density : {0, 2, 30, 100}) {
            std::vector<uint32_t> row(n);
            // Density is the percentage of sevens, from none to all. The rest are mostly 9, which
            // findOther also skips, so it has to stop at the rarer 1.
            for (uint32_t& v : row) v = static_cast<int>(rng() % 100) < density ? 7u : (rng() % 3 ? 9u : 1u);
            ASSERT_EQ(p.countRuns(row.data(), n, 7), q.countRuns(row.data(), n, 7)) << n << " " << density;
            // Every start is tried. The ends advance one by one up to 8 and then in growing steps,
            // which keeps the longest row affordable.
            for (int32_t from = 0; from <= n; ++from)
                for (int32_t to = from; to <= n; to += 1 + to / 8) {
                    ASSERT_EQ(p.findEqual(row.data(), from, to, 7), q.findEqual(row.data(), from, to, 7)) << from << " " << to;
                    ASSERT_EQ(p.findEqualBackward(row.data(), from, to, 7), q.findEqualBackward(row.data(), from, to, 7))
                        << from << " " << to;
                    ASSERT_EQ(p.findOther(row.data(), from, to, 7, 9), q.findOther(row.data(), from, to, 7, 9))
                        << from << " " << to;
                }
        }
    }
}
#endif

}  // namespace
}  // namespace kal
