// IFF ANIM files made chunk by chunk for the anim reader's tests: every
// field can be set to what a file that lies would hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kal::test {

using Bytes = std::vector<uint8_t>;

// A chunk: tag, 32-bit size, data, a pad byte for odd sizes. sizeOverride
// >= 0 stores that size instead of the real one.
Bytes Chunk(const std::string& tag, const Bytes& data, int64_t sizeOverride = -1);
// "FORM" size type, then the parts.
Bytes Form(const std::string& type, const std::vector<Bytes>& parts, int64_t sizeOverride = -1);
Bytes Concat(const std::vector<Bytes>& parts);
Bytes BE16(uint32_t v);
Bytes BE32(uint32_t v);

struct BmhdFields {
    int32_t width = 16, height = 4, planes = 2;
    int32_t masking = 0, compression = 0;
};
Bytes Bmhd(const BmhdFields& f);
Bytes Cmap(const std::vector<uint32_t>& colours);
Bytes Dpan(uint32_t frames);
Bytes Camg(uint32_t mode);
Bytes Anhd(uint8_t operation, uint8_t interleave);

// Planes of a frame of palette indices (one plane after the other, each
// height rows of 2 * ((width + 15) / 16) bytes).
Bytes ToPlanes(const std::vector<uint8_t>& indices, int32_t width, int32_t height, int32_t planes);
// An uncompressed BODY of those planes, rows interleaved plane by plane
// (a mask row after each row's planes when maskPlane is set).
Bytes RawBody(const Bytes& planes, int32_t width, int32_t height, int32_t planes_, bool maskPlane = false);
// A DLTA chunk's data: the 16 plane offsets, then the given plane deltas
// (an empty one gets offset 0).
Bytes Dlta(const std::vector<Bytes>& planeDeltas);
// One plane's byte-vertical delta from before to after (the encoder's).
Bytes PlaneDelta(const Bytes& before, const Bytes& after, int32_t width, int32_t height, int32_t plane);

// A whole anim of index frames: frame 0 raw, later frames as deltas
// against the frame two back (interleave 0).
Bytes MakeAnim(const std::vector<std::vector<uint8_t>>& frames, int32_t width, int32_t height, int32_t planes,
               const std::vector<uint32_t>& palette, bool withDpan = true);

}  // namespace kal::test
