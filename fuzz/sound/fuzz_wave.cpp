// Feeds arbitrary bytes to the RIFF WAVE reader (the input is given the
// RIFF and WAVE tags, so the built-in parser always runs first).
#include "sound_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.size() < 12) bytes.resize(12, 0);
    std::memcpy(bytes.data(), "RIFF", 4);
    std::memcpy(bytes.data() + 8, "WAVE", 4);
    kal::fuzz::OpenAndDrain(bytes);
    return 0;
}
