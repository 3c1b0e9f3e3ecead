// Feeds arbitrary bytes to the stream decoder (libsndfile through the file
// layer) and to the MPEG header scan, as for any file the built-in readers
// do not take.
#include "sound/stream_decoder.h"
#include "sound_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size), keep;
    // Never the built-in readers: the first bytes cannot start their forms.
    if (bytes.size() >= 4 && (std::memcmp(bytes.data(), "RIFF", 4) == 0 || std::memcmp(bytes.data(), "FORM", 4) == 0))
        return 0;
    kal::FileHandle* h = kal::fuzz::OpenBytes(bytes, keep);
    if (!h) return 0;
    volatile int rate = kal::MpegBitRate(h);
    (void)rate;
    std::unique_ptr<kal::AudioSource> s;
    if (kal::OpenAudioSourceFrom(h, true, &s) == kal::kOk) kal::fuzz::Drain(*s);
    return 0;
}
