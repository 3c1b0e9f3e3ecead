// The mixer's inner loops: one stretch of a channel resampled (linear
// interpolation), scaled by its two gains and added to the 32-bit stereo
// accumulator; and the accumulator saturated to 16-bit output.
//
// Arithmetic (the same in every kernel, bit for bit): the position is
// 32.32 fixed point in source frames; with i its whole part and f the top
// 14 bits of its fraction, s = (d[i] (16384 - f) + d[i + 1] f) >> 14, and
// the channel adds (s gainL) >> 14 and (s gainR) >> 14. At a step of
// exactly one frame and gains of 16384 the output is the input.
//
// Preconditions: the data is readable up to one frame past the last whole
// position the stretch reaches (the caller keeps a guard frame), and that
// index is below 2^31.
#pragma once

#include <cstdint>

namespace kal {

struct MixSpan {
    const int16_t* data = nullptr;  // frames of 1 (mono) or 2 (left, right) samples
    uint64_t position = 0;          // 32.32; advanced by frames x step
    uint64_t step = 0;              // 32.32 source frames per output frame
    int gainLeft = 16384;           // Q14
    int gainRight = 16384;
};

inline constexpr uint64_t kUnitStep = uint64_t{1} << 32;

// acc holds frames x 2 ints (left, right).
void MixMono(int32_t* acc, int frames, MixSpan& span);
void MixStereo(int32_t* acc, int frames, MixSpan& span);
// count ints of acc to count 16-bit samples, clipped to -32768..32767.
void SaturateToPcm(const int32_t* acc, int16_t* out, int count);

// The portable kernels (used where the vector ones are not available, and
// by the tests as the reference).
void MixMonoPortable(int32_t* acc, int frames, MixSpan& span);
void MixStereoPortable(int32_t* acc, int frames, MixSpan& span);
void SaturateToPcmPortable(const int32_t* acc, int16_t* out, int count);

// True when this processor runs the AVX2 kernels.
bool MixKernelsUseAvx2();
// The same kernels as MixMono and friends, AVX2 only (tests).
void MixMonoAvx2(int32_t* acc, int frames, MixSpan& span);
void MixStereoAvx2(int32_t* acc, int frames, MixSpan& span);
void SaturateToPcmAvx2(const int32_t* acc, int16_t* out, int count);

}  // namespace kal
