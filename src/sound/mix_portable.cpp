// The portable mixing kernels, the reference for the vector ones.
#include "sound/mix_kernels.h"

namespace kal {

namespace {

// The low 32 bits of position are the fraction, cut to a 14-bit weight: halfway gives 8192, so
// frames 100 and 200 make 150. The frame after the current one is read even at weight 0, so the
// data needs one guard frame past its end.
inline int Interpolate(const int16_t* d, int stride, uint64_t position) {
    uint64_t i = (position >> 32) * static_cast<uint64_t>(stride);
    int f = static_cast<int>(static_cast<uint32_t>(position) >> 18);
    return (d[i] * (16384 - f) + d[i + static_cast<uint64_t>(stride)] * f) >> 14;
}

}  // namespace

// Gains count 16384 as one. Results are added to acc, so the caller zeroes it first, and the
// advanced position goes back into span for the next call.
void MixMonoPortable(int32_t* acc, int frames, MixSpan& span) {
    uint64_t position = span.position;
    for (int n = 0; n < frames; ++n) {
        int s = Interpolate(span.data, 1, position);
        acc[2 * n] += (s * span.gainLeft) >> 14;
        acc[2 * n + 1] += (s * span.gainRight) >> 14;
        position += span.step;
    }
    span.position = position;
}

void MixStereoPortable(int32_t* acc, int frames, MixSpan& span) {
    uint64_t position = span.position;
    for (int n = 0; n < frames; ++n) {
        int l = Interpolate(span.data, 2, position);
        int r = Interpolate(span.data + 1, 2, position);
        acc[2 * n] += (l * span.gainLeft) >> 14;
        acc[2 * n + 1] += (r * span.gainRight) >> 14;
        position += span.step;
    }
    span.position = position;
}

void SaturateToPcmPortable(const int32_t* acc, int16_t* out, int count) {
    for (int n = 0; n < count; ++n) {
        int32_t v = acc[n];
        out[n] = static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
    }
}

}  // namespace kal
