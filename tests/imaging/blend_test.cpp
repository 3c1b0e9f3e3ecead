// The blend kernels: the formula's corner cases, and the SSE2 and portable
// members giving identical words on every kind of input.
#include "imaging/blend_kernels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kal {
namespace {

uint32_t AlphaOne(uint32_t src, uint32_t dst, uint8_t a) {
    AlphaBlendRow(&src, &dst, &a, 1);
    return dst;
}

TEST(BlendFormula, CornerCases) {
    struct Case { uint32_t src, dst; uint8_t a; uint32_t expected; };
    const Case cases[] = {
        {0xFFFFFF, 0x000000, 128, 0x7F7F7F},    // white over black
        {0x000000, 0xFFFFFF, 128, 0x7F7F7F},    // black over white: 255 - 128
        {0xFFFFFF, 0x000000, 254, 0xFDFDFD},    // 254 is not quite the source
        {0xAB123456, 0x000000, 255, 0xAB123456},  // 255 copies the word, top byte too
        {0xFFFFFF, 0xCD102030, 0, 0xCD102030},  // 0 leaves the destination word
        {0xFF0000, 0x00FF00, 64, 0x3FBF00},     // channels independent
        {0x01FFFFFF, 0x02000000, 1, 0x000000},  // blended words lose the top byte
    };
    for (const Case& c : cases) EXPECT_EQ(AlphaOne(c.src, c.dst, c.a), c.expected) << std::hex << c.src;
}

TEST(BlendFormula, LevelBlendWeightsTheDestination) {
    // result = s + (((d - s) * k) >> 8) with k = 255 - level.
    uint32_t s = 0x40FF00, d = 0xC000FF;
    uint32_t out = d;
    LevelBlendRow(&s, &out, 0, 1);  // level 255: the source
    EXPECT_EQ(out, 0x40FF00u);
    out = d;
    LevelBlendRow(&s, &out, 255, 1);  // level 0: almost the destination
    EXPECT_EQ(out, 0xBF00FEu);
    out = d;
    LevelBlendRow(&s, &out, 128, 1);
    EXPECT_EQ(out, 0x807F7Fu);
}

TEST(BlendKernels, BuildOptionSelectsTheBlitKernels) {
    EXPECT_EQ(BlendKernelsUseSse2(), KAL_EXPECT_SSE2_KERNELS == 1);
}

#if defined(KAL_HAVE_SSE2_KERNELS)
struct KernelCase {
    const char* name;
    int alphaKind;  // 0 random, 1 short runs of 0/255 with some between, 2 all 0, 3 all 255, 4 long runs
};

class KernelsAgree : public ::testing::TestWithParam<KernelCase> {};

TEST_P(KernelsAgree, AlphaBlendSse2MatchesPortable) {
    std::mt19937 rng(1234);
    // Odd lengths exercise the four-pixel loop and the tail.
    for (int n : {1, 3, 4, 5, 16, 17, 31, 1000, 1027}) {
        std::vector<uint32_t> s(n), d(n);
        std::vector<uint8_t> a(n);
        for (int i = 0; i < n; ++i) {
            s[i] = rng();
            d[i] = rng();
            switch (GetParam().alphaKind) {
                case 0: a[i] = static_cast<uint8_t>(rng()); break;
                case 1: a[i] = (i / 5) % 3 == 0 ? 0 : (i / 5) % 3 == 1 ? 255 : static_cast<uint8_t>(rng()); break;
                case 2: a[i] = 0; break;
                case 4: a[i] = (i / 37) % 3 == 0 ? 0 : (i / 37) % 3 == 1 ? 255 : static_cast<uint8_t>(rng()); break;
                default: a[i] = 255; break;
            }
        }
        std::vector<uint32_t> d1 = d, d2 = d;
        AlphaBlendRowPortable(s.data(), d1.data(), a.data(), n);
        AlphaBlendRowSse2(s.data(), d2.data(), a.data(), n);
        ASSERT_EQ(d1, d2) << GetParam().name << " n=" << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Alpha, KernelsAgree,
                         ::testing::Values(KernelCase{"random", 0}, KernelCase{"runs", 1},
                                           KernelCase{"transparent", 2}, KernelCase{"opaque", 3},
                                           KernelCase{"longruns", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KernelsAgreeLevel, EveryWeightOnEveryChannelPair) {
    // All 256 x 256 channel pairs for a spread of weights.
    std::vector<uint32_t> s, d;
    for (uint32_t x = 0; x < 256; ++x)
        for (uint32_t y = 0; y < 256; ++y) {
            s.push_back((x << 16) | (y << 8) | x | 0xAB000000u);
            d.push_back((y << 16) | (x << 8) | y);
        }
    const int n = static_cast<int>(s.size());
    for (int k : {0, 1, 2, 127, 128, 200, 254, 255}) {
        std::vector<uint32_t> d1 = d, d2 = d;
        LevelBlendRowPortable(s.data(), d1.data(), k, n);
        LevelBlendRowSse2(s.data(), d2.data(), k, n);
        ASSERT_EQ(d1, d2) << "k=" << k;
    }
    // And the alpha kernel on the same exhaustive pairs.
    std::vector<uint8_t> a(n);
    for (int i = 0; i < n; ++i) a[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint32_t> d1 = d, d2 = d;
    AlphaBlendRowPortable(s.data(), d1.data(), a.data(), n);
    AlphaBlendRowSse2(s.data(), d2.data(), a.data(), n);
    ASSERT_EQ(d1, d2);
}
#endif

}  // namespace
}  // namespace kal
