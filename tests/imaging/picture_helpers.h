// Reading netpbm reference files and building picture files byte by byte
// for the picture-file tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kal::test {

// A decoded netpbm file (P4, P5 or P6) as 0x00RRGGBB words, gray values
// repeated in all three channels; 16-bit samples keep their high byte and
// small maxvals are scaled to 255.
struct Netpbm {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> values;
};
bool ReadNetpbm(const std::string& path, Netpbm* out);

// Big-endian and little-endian byte appenders.
void PutBE(std::vector<uint8_t>& v, uint32_t x, int bytes);
void PutLE(std::vector<uint8_t>& v, uint32_t x, int bytes);
void PutText(std::vector<uint8_t>& v, const char* text);

struct IlbmSpec {
    int32_t width = 1, height = 1, nPlanes = 1;
    int masking = 0;
    bool compress = false;
    int64_t camg = -1;                 // view mode, or -1 for no CAMG chunk
    std::vector<uint8_t> cmap;         // raw CMAP bytes (R, G, B ...), empty = no chunk
    bool cmapAfterBody = false;
    std::vector<uint32_t> pixels;      // palette indices (< 2^nPlanes) or 0x00RRGGBB for 24 planes
    int64_t cutBodyTo = -1;            // keep only this many BODY bytes
};
// A FORM ILBM with BMHD, CAMG, CMAP and BODY; the mask plane (masking 1)
// is filled with 0xFF bytes.
std::vector<uint8_t> MakeIlbm(const IlbmSpec& request);

}  // namespace kal::test
