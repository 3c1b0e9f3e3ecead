// Chooses the mixing kernels once, from what the processor can run
// (KALIMBRA_MIX_KERNELS=portable keeps to the portable ones, to measure
// them on a processor that has more).
#include <cstdlib>
#include <cstring>

#include "sound/mix_kernels.h"

namespace kal {

#if defined(KAL_SOUND_AVX2)

namespace {

bool DetectAvx2() {
    const char* choice = std::getenv("KALIMBRA_MIX_KERNELS");
    if (choice && std::strcmp(choice, "portable") == 0) return false;
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool UseAvx2() {
    static const bool avx2 = DetectAvx2();
    return avx2;
}

}  // namespace

bool MixKernelsUseAvx2() { return UseAvx2(); }

void MixMono(int32_t* acc, int frames, MixSpan& span) {
    if (UseAvx2()) {
        MixMonoAvx2(acc, frames, span);
    } else {
        MixMonoPortable(acc, frames, span);
    }
}

void MixStereo(int32_t* acc, int frames, MixSpan& span) {
    if (UseAvx2()) {
        MixStereoAvx2(acc, frames, span);
    } else {
        MixStereoPortable(acc, frames, span);
    }
}

void SaturateToPcm(const int32_t* acc, int16_t* out, int count) {
    if (UseAvx2()) {
        SaturateToPcmAvx2(acc, out, count);
    } else {
        SaturateToPcmPortable(acc, out, count);
    }
}

#else  // no AVX2 kernels in this build

bool MixKernelsUseAvx2() { return false; }
void MixMono(int32_t* acc, int frames, MixSpan& span) { MixMonoPortable(acc, frames, span); }
void MixStereo(int32_t* acc, int frames, MixSpan& span) { MixStereoPortable(acc, frames, span); }
void SaturateToPcm(const int32_t* acc, int16_t* out, int count) { SaturateToPcmPortable(acc, out, count); }
void MixMonoAvx2(int32_t* acc, int frames, MixSpan& span) { MixMonoPortable(acc, frames, span); }
void MixStereoAvx2(int32_t* acc, int frames, MixSpan& span) { MixStereoPortable(acc, frames, span); }
void SaturateToPcmAvx2(const int32_t* acc, int16_t* out, int count) { SaturateToPcmPortable(acc, out, count); }

#endif

}  // namespace kal
