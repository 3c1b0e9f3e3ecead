// Clipping a draw rectangle against its source, its destination and the
// target picture's clip region.
#pragma once

#include <cstdint>

namespace kal {

struct BlitRect {
    int32_t srcX = 0, srcY = 0, w = 0, h = 0, dstX = 0, dstY = 0;
};

// Cuts r in place: to the clip region of the target picture when
// useClipRegion is set and one is active, else to 0..dstW / 0..dstH; then
// to the source size. Returns false when nothing is left (w or h < 1).
// A negative source origin is not corrected.
bool ClipBlit(BlitRect& r, int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH,
              bool useClipRegion);

}  // namespace kal
