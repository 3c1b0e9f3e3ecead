// A sample's frames as the mixer reads them: 16-bit signed, mono or
// interleaved stereo, with one guard frame after the last (a copy of it)
// so that interpolation may look one frame ahead anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kal {

// The longest sample the mixer plays, in frames (its positions are 32.32
// fixed point and its gathers take 32-bit indices).
inline constexpr uint32_t kMaxSampleFrames = 0x7FFFFFF0u;

struct SamplePcm {
    int channels = 1;       // 1 or 2
    uint32_t frames = 0;    // without the guard frame
    std::vector<int16_t> samples;

    // Sizes the buffer for frames (+ guard); false when it cannot be had.
    bool Allocate(int channelCount, uint32_t frameCount);
    int16_t* Frame(uint32_t index) { return samples.data() + static_cast<size_t>(index) * channels; }
    // Copies the last frame into the guard frame.
    void SetGuard();
};

}  // namespace kal
