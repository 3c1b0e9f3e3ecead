// The AVX2 mixing kernels: eight output frames per step, the source
// samples fetched by gathers. The whole file is built for AVX2; its
// kernels are only called when the processor has it (mix_dispatch.cpp).
#include <immintrin.h>

#include "sound/mix_kernels.h"

namespace kal {

namespace {

// Positions of eight consecutive output frames: whole parts, and fractions
// with the top bit flipped so that a signed compare finds the carries.
struct Lanes {
    __m256i index;
    __m256i fraction;
    // Both steps cover eight output frames, since one Advance moves each lane past the whole
    // group.
    __m256i indexStep;
    __m256i fractionStep;
};

// Each lane's start is computed in 64 bits, so carries into the whole part are already included.
// From position 0 at 1.5 frames per step the indexes are 0, 1, 3, 4, 6, 7, 9, 10, and eight steps
// make indexStep 12 and fractionStep 0.
Lanes StartLanes(uint64_t position, uint64_t step) {
    alignas(32) int32_t index[8];
    alignas(32) uint32_t fraction[8];
    for (int k = 0; k < 8; ++k) {
        uint64_t p = position + static_cast<uint64_t>(k) * step;
        index[k] = static_cast<int32_t>(p >> 32);
        fraction[k] = static_cast<uint32_t>(p) ^ 0x80000000u;
    }
    uint64_t step8 = step * 8;
    Lanes l;
    l.index = _mm256_load_si256(reinterpret_cast<const __m256i*>(index));
    l.fraction = _mm256_load_si256(reinterpret_cast<const __m256i*>(fraction));
    l.indexStep = _mm256_set1_epi32(static_cast<int32_t>(step8 >> 32));
    l.fractionStep = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(step8)));
    return l;
}

// Adding the plain step to a flipped fraction keeps it flipped. A sum smaller than the old value
// has wrapped: 0.75 plus 0.5 leaves 0.25, the compare yields -1, and subtracting that adds the
// missing whole frame.
inline void Advance(Lanes& l) {
    __m256i next = _mm256_add_epi32(l.fraction, l.fractionStep);
    __m256i carry = _mm256_cmpgt_epi32(l.fraction, next);  // -1 where the fraction wrapped
    l.index = _mm256_sub_epi32(_mm256_add_epi32(l.index, l.indexStep), carry);
    l.fraction = next;
}

// (16384 - f) in the low and f in the high half of each lane.
inline __m256i Weights(const Lanes& l) {
    // The shift keeps the top 14 bits and brings the flipped bit down to 0x2000, where the xor
    // restores it. A fraction of one half is stored as 0 and comes out as 8192, giving weights
    // 8192 and 8192.
    __m256i f = _mm256_xor_si256(_mm256_srli_epi32(l.fraction, 18), _mm256_set1_epi32(0x2000));
    return _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(16384), f), _mm256_slli_epi32(f, 16));
}

// The permutes join the low halves into frames 0 to 3 and the high halves into frames 4 to 7,
// matching the left, right order of acc. Sixteen ints are updated, with no alignment needed.
inline void Accumulate(int32_t* acc, __m256i left, __m256i right) {
    __m256i lo = _mm256_unpacklo_epi32(left, right);  // frames 0 1 | 4 5
    __m256i hi = _mm256_unpackhi_epi32(left, right);  // frames 2 3 | 6 7
    __m256i* a = reinterpret_cast<__m256i*>(acc);
    _mm256_storeu_si256(a, _mm256_add_epi32(_mm256_loadu_si256(a), _mm256_permute2x128_si256(lo, hi, 0x20)));
    _mm256_storeu_si256(a + 1,
                        _mm256_add_epi32(_mm256_loadu_si256(a + 1), _mm256_permute2x128_si256(lo, hi, 0x31)));
}

// Only the low 32 bits of the product are kept, so a 16-bit sample needs a gain below 65536 in
// size. The shift rounds downwards: -1 at gain 8192 stays -1.
inline __m256i Scale(__m256i samples, __m256i gain) {
    return _mm256_srai_epi32(_mm256_mullo_epi32(samples, gain), 14);
}

}  // namespace

void MixMonoAvx2(int32_t* acc, int frames, MixSpan& span) {
    int done = 0;
    if (frames >= 8) {
        Lanes lanes = StartLanes(span.position, span.step);
        const __m256i gainLeft = _mm256_set1_epi32(span.gainLeft);
        const __m256i gainRight = _mm256_set1_epi32(span.gainRight);
        const int* base = reinterpret_cast<const int*>(span.data);
        for (; done + 8 <= frames; done += 8) {
            // Scale 2 makes the index count 16-bit samples, while each gather loads 4 bytes. That
            // puts d[i] in the low half and d[i + 1] in the high half, as Weights lays out its
            // factors, so madd does the interpolation in one step.
            __m256i pairs = _mm256_i32gather_epi32(base, lanes.index, 2);  // d[i], d[i + 1]
            __m256i s = _mm256_srai_epi32(_mm256_madd_epi16(pairs, Weights(lanes)), 14);
            Accumulate(acc + 2 * done, Scale(s, gainLeft), Scale(s, gainRight));
            Advance(lanes);
        }
        // The lanes advanced only their own copy. Writing the position back lets the portable
        // kernel go on exactly where they stopped: of 20 frames, 16 are done here and 4 there.
        span.position += static_cast<uint64_t>(done) * span.step;
    }
    if (done < frames) MixMonoPortable(acc + 2 * done, frames - done, span);
}

void MixStereoAvx2(int32_t* acc, int frames, MixSpan& span) {
    int done = 0;
    if (frames >= 8) {
        Lanes lanes = StartLanes(span.position, span.step);
        const __m256i gainLeft = _mm256_set1_epi32(span.gainLeft);
        const __m256i gainRight = _mm256_set1_epi32(span.gainRight);
        const __m256i low = _mm256_set1_epi32(0xFFFF);
        const int* base = reinterpret_cast<const int*>(span.data);
        // One stereo frame further on, so the same indexes fetch the right-hand neighbours.
        const int* next = reinterpret_cast<const int*>(span.data + 2);
        for (; done + 8 <= frames; done += 8) {
            __m256i now = _mm256_i32gather_epi32(base, lanes.index, 4);   // L[i], R[i]
            __m256i then = _mm256_i32gather_epi32(next, lanes.index, 4);  // L[i + 1], R[i + 1]
            // Regroups the two frames by channel: the low halves form the left pair and the high
            // halves the right pair, each with the earlier sample low as in the mono kernel.
            __m256i pairsLeft = _mm256_or_si256(_mm256_and_si256(now, low), _mm256_slli_epi32(then, 16));
            __m256i pairsRight = _mm256_or_si256(_mm256_srli_epi32(now, 16), _mm256_andnot_si256(low, then));
            __m256i w = Weights(lanes);
            __m256i l = _mm256_srai_epi32(_mm256_madd_epi16(pairsLeft, w), 14);
            __m256i r = _mm256_srai_epi32(_mm256_madd_epi16(pairsRight, w), 14);
            Accumulate(acc + 2 * done, Scale(l, gainLeft), Scale(r, gainRight));
            Advance(lanes);
        }
        span.position += static_cast<uint64_t>(done) * span.step;
    }
    if (done < frames) MixStereoPortable(acc + 2 * done, frames - done, span);
}

// count is in ints, not frames. The pack clips as it narrows, so 40000 becomes 32767, and of 40
// values 32 are done here and 8 by the portable kernel.
void SaturateToPcmAvx2(const int32_t* acc, int16_t* out, int count) {
    int n = 0;
    for (; n + 16 <= count; n += 16) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + n));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + n + 8));
        // packs works within 128-bit halves: put the quarters back in order.
        __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n), packed);
    }
    if (n < count) SaturateToPcmPortable(acc + n, out + n, count - n);
}

}  // namespace kal
