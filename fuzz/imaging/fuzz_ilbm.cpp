// Feeds arbitrary bytes to the ilbm decoder.
#include <cstddef>
#include <cstdint>

#include "imaging/picture_decoders.h"
#include "memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    kal::fuzz::MemoryFile file(data, size);
    if (!file.handle()) return 0;
    kal::DecodedPicture pic;
    if (kal::ReadIlbm(file.handle(), &pic) == kal::kOk) {
        // Touch every pixel so that a short store is caught.
        volatile uint32_t sum = 0;
        for (int64_t i = 0; i < int64_t{pic.width} * pic.height; ++i) sum = sum + pic.pixels[i];
    }
    return 0;
}
