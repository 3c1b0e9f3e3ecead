// Writing an IFF ANIM file: frame 0 as an ILBM picture (BMHD, CMAP, DPAN,
// ByteRun1 BODY) and every later frame as a byte-vertical delta
// (operation 5, interleave 0: frame k changes frame k - 2, frames 0 and 1
// both start from frame 0), the format the player's anim reader plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "anim/quantise.h"

namespace kal::animtool {

// The largest frame side the encoder takes (a byte column of a delta then
// always fits the 255 ops of its op count).
inline constexpr int32_t kMaxFrameSide = 16384;
// DPAN holds a 16-bit frame count.
inline constexpr size_t kMaxFrames = 65535;

struct EncodeOptions {
    int32_t delay = 1;  // ANHD relative time of each frame, in 1/60 s
};

// The whole file; false with a reason when the frames cannot be written.
bool EncodeAnim(const IndexedFrames& frames, const EncodeOptions& options, std::vector<uint8_t>* out,
                std::string* problem);

// ByteRun1 of one row (appended to out).
void PackByteRun1(const uint8_t* row, size_t length, std::vector<uint8_t>* out);
// The byte-vertical delta of one plane (rowBytes x height) from before to
// after, appended to out; false when the plane does not change.
bool EncodePlaneDelta(const uint8_t* before, const uint8_t* after, int32_t rowBytes, int32_t height,
                      std::vector<uint8_t>* out);

}  // namespace kal::animtool
