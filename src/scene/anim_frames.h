// The anim reader's frame work: applying a byte-vertical delta to a
// planar frame, and bringing a frame's pixels up to date with its planes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scene/anim_decoder.h"

namespace kal {

// Applies the DLTA data (size bytes: the plane offset table, then the
// planes' deltas) to the buffer's planes, storing or (xorMode) combining
// by exclusive or, and marks the changed byte columns. False when an
// offset, an op or a run leaves the data or the frame (the planes may be
// changed in part).
bool ApplyByteVerticalDelta(const uint8_t* data, size_t size, const AnimDecoder& d, AnimFrameBuffer& b,
                            bool xorMode);

// Converts the buffer's changed columns (every row when the palette
// changed since its pixels were made) into its pixels.
void RefreshFramePixels(AnimDecoder& d, AnimFrameBuffer& b);
// Marks every row of the buffer changed.
void MarkAllDirty(const AnimDecoder& d, AnimFrameBuffer& b);

// Palette indices of byte columns c0..c1 of row y: column c gives
// chunky[8c .. 8c + 7].
void PlanarRowToChunky(const uint8_t* planes, int64_t planeSize, int32_t nPlanes, int32_t rowBytes, int32_t y,
                       int32_t c0, int32_t c1, uint8_t* chunky);

}  // namespace kal
