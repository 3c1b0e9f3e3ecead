// Feeds arbitrary bytes to the IFF 8SVX and 16SV reader (the input's
// first byte chooses the form, which replaces the tags at 0 and 8).
#include "sound_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.size() < 12) bytes.resize(12, 0);
    bool sixteen = bytes[0] & 1;
    std::memcpy(bytes.data(), "FORM", 4);
    std::memcpy(bytes.data() + 8, sixteen ? "16SV" : "8SVX", 4);
    kal::fuzz::OpenAndDrain(bytes);
    return 0;
}
