// The anim maker's colours: one palette for every frame of an anim, and
// the frames as palette indices. A palette that cannot hold every colour
// of the frames is made by median cut, and each pixel takes the nearest
// palette colour (no dithering, so unchanged areas stay unchanged from
// frame to frame and the deltas stay small).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kal::animtool {

// Frames of one size, each width x height pixels 0x00RRGGBB.
struct RgbFrames {
    int32_t width = 0, height = 0;
    std::vector<std::vector<uint32_t>> frames;
};

// The frames as indices into one palette.
struct IndexedFrames {
    int32_t width = 0, height = 0;
    int32_t planes = 0;                 // 1..8
    std::vector<uint32_t> palette;      // 1 << planes entries, 0x00RRGGBB
    std::vector<std::vector<uint8_t>> frames;
    bool quantised = false;             // the frames had more colours than the palette holds

    // Frame k as pixels through the palette.
    std::vector<uint32_t> Pixels(size_t k) const;
};

// The palette of 1 << planes entries: every colour of the frames when they
// fit (in the order they first appear), else median cut over the colours
// weighted by how often they occur.
IndexedFrames Quantise(const RgbFrames& in, int32_t planes);

}  // namespace kal::animtool
