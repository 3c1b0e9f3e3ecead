// Feeds arbitrary bytes to the IFF ANIM reader: opens the file, decodes
// its frames in order, jumps back and forward, and touches every pixel.
#include <cstddef>
#include <cstdint>

#include "../imaging/memory_file.h"
#include "scene/anim_decoder.h"

namespace {

void Touch(const kal::AnimDecoder& d, const uint32_t* p) {
    if (!p) return;
    volatile uint32_t sum = 0;
    for (int64_t i = 0; i < int64_t{d.width} * d.height; ++i) sum = sum + p[i];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    kal::fuzz::MemoryFile file(data, size);
    if (!file.handle()) return 0;
    kal::AnimDecoderHandle d;
    if (kal::OpenAnimDecoderOn(file.handle(), false, &d) != kal::kOk) return 0;
    // At most 64 frames: a lying count fails per frame, so this is enough.
    const int32_t frames = d->frameCount < 64 ? d->frameCount : 64;
    for (int32_t n = 0; n < frames; ++n) Touch(*d, kal::DecodeAnimFrame(d.get(), n));
    for (int32_t n : {frames / 2, 1, frames - 1, 0}) Touch(*d, kal::DecodeAnimFrame(d.get(), n));
    return 0;
}
