// The mixing kernels: unchanged samples at a unit step and full gain, and
// the vector kernels equal to the portable ones bit for bit.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "sound/mix_kernels.h"

namespace kal {
namespace {

// The fixed seed makes a failure repeat with the same samples, and the range takes in both 16-bit
// extremes, -32768 and 32767.
std::vector<int16_t> Noise(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(-32768, 32767);
    std::vector<int16_t> v(n);
    for (int16_t& s : v) s = static_cast<int16_t>(d(rng));
    return v;
}

TEST(MixKernels, UnitStepAndFullGainAddTheSamplesUnchanged) {
    // One frame more than the 100 that are mixed, so that the last one still has a neighbour to
    // interpolate towards.
    std::vector<int16_t> mono = Noise(101, 1), stereo = Noise(202, 2);
    // Starting at 5 instead of 0 shows that the kernel adds to the accumulator and does not
    // overwrite it.
    std::vector<int32_t> acc(200, 5);
    MixSpan span{mono.data(), 0, kUnitStep, 16384, 16384};
    MixMono(acc.data(), 100, span);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(acc[2 * i], mono[i] + 5) << i;
        ASSERT_EQ(acc[2 * i + 1], mono[i] + 5) << i;
    }
    EXPECT_EQ(span.position, 100 * kUnitStep);
    // The stereo check compares with the bare samples, so the mono result has to be cleared first.
    std::fill(acc.begin(), acc.end(), 0);
    MixSpan s2{stereo.data(), 0, kUnitStep, 16384, 16384};
    MixStereo(acc.data(), 100, s2);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(acc[i], stereo[i]) << i;
}

TEST(MixKernels, InterpolateBetweenNeighbours) {
    std::vector<int16_t> d{0, 1000, -1000, -1000};
    std::vector<int32_t> acc(8, 0);
    // The positions are 0, 0.5, 1 and 1.5. The last lies halfway between 1000 and -1000 and gives
    // 0; the second gives 500 on the left and 250 on the right.
    MixSpan span{d.data(), 0, kUnitStep / 2, 16384, 8192};  // half speed, right at half gain
    MixMonoPortable(acc.data(), 4, span);
    EXPECT_EQ(acc, (std::vector<int32_t>{0, 0, 500, 250, 1000, 500, 0, 0}));
}

TEST(MixKernels, VectorKernelsMatchThePortableOnes) {
    if (!MixKernelsUseAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
    struct Case {
        uint64_t step;
        uint64_t start;
        int gainLeft, gainRight;
        int frames;
    } cases[] = {
        {kUnitStep, 0, 16384, 16384, 1000},
        {kUnitStep * 44100 / 48000, 12345, 16384, 9000, 997},
        {kUnitStep * 8000 / 48000, kUnitStep * 3 + 77, 300, 16384, 1024},
        {kUnitStep * 200000 / 48000, 0xFFFFFFFFull, 16384, 0, 203},
        {kUnitStep * 100 / 48000, 0, 12000, 12000, 7},  // shorter than one vector step
    };
    for (const Case& c : cases) {
        // Positions carry 32 fraction bits, so the shift leaves whole frames. The two extra frames
        // cover the partly used frame and its right neighbour: 1000 frames at the unit step from 0
        // need 1002.
        size_t need = static_cast<size_t>((c.start + c.step * c.frames) >> 32) + 2;
        std::vector<int16_t> mono = Noise(need, 3), stereo = Noise(2 * need, 4);
        std::vector<int32_t> want(2 * c.frames, 7), got(2 * c.frames, 7);
        // The kernels advance the span they are given, so the vector kernel gets a copy taken
        // before the portable one runs.
        MixSpan a{mono.data(), c.start, c.step, c.gainLeft, c.gainRight}, b = a;
        MixMonoPortable(want.data(), c.frames, a);
        MixMonoAvx2(got.data(), c.frames, b);
        EXPECT_EQ(got, want) << "mono step " << c.step;
        EXPECT_EQ(a.position, b.position);
        MixSpan sa{stereo.data(), c.start, c.step, c.gainLeft, c.gainRight}, sb = sa;
        // The stereo kernels add onto the mono results already in both buffers, so a mono mismatch
        // shows up here again.
        MixStereoPortable(want.data(), c.frames, sa);
        MixStereoAvx2(got.data(), c.frames, sb);
        EXPECT_EQ(got, want) << "stereo step " << c.step;
        EXPECT_EQ(sa.position, sb.position);
    }
}

TEST(MixKernels, SaturationClipsToSixteenBits) {
    std::vector<int32_t> acc{0, 1, -1, 32767, 32768, -32768, -32769, 1000000, -1000000};
    // Adds -60000 to 57000 in steps of 3000. The total of 49 values is odd, so a vector loop
    // cannot cover them all in whole steps.
    for (int i = 0; i < 40; ++i) acc.push_back(i * 3000 - 60000);
    std::vector<int16_t> a(acc.size()), b(acc.size());
    SaturateToPcmPortable(acc.data(), a.data(), static_cast<int>(acc.size()));
    SaturateToPcm(acc.data(), b.data(), static_cast<int>(acc.size()));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[4], 32767);
    EXPECT_EQ(a[6], -32768);
    EXPECT_EQ(a[7], 32767);
    EXPECT_EQ(a[8], -32768);
}

}  // namespace
}  // namespace kal
