/*
 * Sizes a sample's buffer and fills its guard frame; SetGuard must run after the last frame is
 * written and frames is final.
 */
#include "sound/sample_pcm.h"

#include <new>

namespace kal {

bool SamplePcm::Allocate(int channelCount, uint32_t frameCount) {
    if (frameCount > kMaxSampleFrames || (channelCount != 1 && channelCount != 2)) return false;
    channels = channelCount;
    frames = frameCount;
    try {
        samples.assign((static_cast<size_t>(frameCount) + 1) * static_cast<size_t>(channelCount), 0);
    } catch (const std::bad_alloc&) {
        samples.clear();
        frames = 0;
        return false;
    }
    return true;
}

void SamplePcm::SetGuard() {
    // Without frames, frames - 1 would wrap to a huge index.
    if (frames == 0) return;
    for (int c = 0; c < channels; ++c) Frame(frames)[c] = Frame(frames - 1)[c];
}

}  // namespace kal
