// The scaler's row kernels: the rounding of the interpolation rule at its
// corners, and the SSE2 members giving exactly the portable results.
#include "imaging/transform/scale_kernels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kal {
namespace {

TEST(ScaleKernels, InterpolationRoundsTowardMinusInfinity) {
    struct Case { uint32_t p0, p1, f, expectedLane0; };
    const Case cases[] = {
        {255, 0, 32768, 127},   // 255 + floor(-127.5)
        {0, 255, 32768, 127},   // floor(127.5)
        {0, 255, 65535, 254},   // never quite the neighbour
        {200, 10, 1, 199},      // the smallest fraction still moves down
        {10, 200, 0, 10},
    };
    for (const Case& c : cases) {
        const uint32_t row[2] = {c.p0, c.p1};
        const ScaleStep col{0, c.f};
        int16_t lanes[4];
        InterpolateRowPortable(row, &col, lanes, 1);
        EXPECT_EQ(lanes[0], static_cast<int16_t>(c.expectedLane0)) << c.p0 << "->" << c.p1 << " f " << c.f;
        // The same rule vertically, from the top line to the bottom one.
        const int16_t top[4] = {static_cast<int16_t>(c.p0), 0, 0, 0}, bottom[4] = {static_cast<int16_t>(c.p1), 0, 0, 0};
        uint32_t word = 0;
        BlendRowsPortable(top, bottom, c.f, &word, 1);
        EXPECT_EQ(word, c.expectedLane0);
    }
}

TEST(ScaleKernels, NearestTakesTheIndexedWords) {
    const uint32_t s[5] = {10, 11, 12, 13, 14};
    const ScaleStep cols[6] = {{4, 0}, {0, 9}, {0, 0}, {2, 0}, {3, 0}, {1, 0}};
    uint32_t d[6] = {};
    ScaleRowNearest(s, cols, d, 6);
    EXPECT_EQ(std::vector<uint32_t>(d, d + 6), (std::vector<uint32_t>{14, 10, 10, 12, 13, 11}));
}

#if defined(KAL_HAVE_SSE2_SCALE_KERNELS)
TEST(ScaleKernels, Sse2MatchesPortable) {
    std::mt19937 rng(99);
    const uint32_t edges[] = {0, 1, 32767, 32768, 32769, 65535};
    for (int32_t n : {1, 2, 3, 4, 5, 7, 8, 9, 1000, 1001}) {
        const int32_t srcLen = n + 2;
        std::vector<uint32_t> src(srcLen);
        for (uint32_t& v : src) v = rng();  // top bytes set too: they must not leak
        std::vector<ScaleStep> cols(n);
        for (int32_t i = 0; i < n; ++i)
            cols[i] = {static_cast<int32_t>(rng() % (srcLen - 1)), i % 3 ? static_cast<uint32_t>(rng() & 0xFFFF) : edges[i % 6]};
        std::vector<int16_t> a(4 * n), b(4 * n), top(4 * n);
        InterpolateRowPortable(src.data(), cols.data(), a.data(), n);
        InterpolateRowSse2(src.data(), cols.data(), b.data(), n);
        ASSERT_EQ(a, b) << n;
        for (int16_t& v : top) v = static_cast<int16_t>(rng() & 0xFF);  // spare lanes too
        for (uint32_t fy : edges) {
            std::vector<uint32_t> p(n), q(n);
            BlendRowsPortable(top.data(), a.data(), fy, p.data(), n);
            BlendRowsSse2(top.data(), a.data(), fy, q.data(), n);
            ASSERT_EQ(p, q) << n << " fy " << fy;
            for (uint32_t w : p) ASSERT_EQ(w >> 24, 0u);
            // The one-pass row, making both lines or only the bottom one.
            std::vector<uint32_t> other(srcLen);
            for (uint32_t& v : other) v = rng();
            for (int mode = 0; mode < 3; ++mode) {
                const bool makeTop = mode > 0, keepTop = mode == 1;
                std::vector<int16_t> topP = top, topQ = top, botP(4 * n), botQ(4 * n);
                std::vector<uint32_t> dp(n), dq(n);
                const uint32_t* s0 = makeTop ? other.data() : nullptr;
                InterpolateBlendRowPortable(s0, src.data(), cols.data(), topP.data(), keepTop, botP.data(), fy, dp.data(), n);
                InterpolateBlendRowSse2(s0, src.data(), cols.data(), topQ.data(), keepTop, botQ.data(), fy, dq.data(), n);
                ASSERT_EQ(dp, dq) << n << " fy " << fy << " mode " << mode;
                if (!makeTop || keepTop) {
                    ASSERT_EQ(topP, topQ);
                }
                ASSERT_EQ(botP, botQ);
                ASSERT_EQ(botP, a);  // the same line InterpolateRow makes
            }
        }
    }
}
#endif

}  // namespace
}  // namespace kal
