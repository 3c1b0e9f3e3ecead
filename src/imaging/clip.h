// Clipping a draw rectangle against its source, its destination and the
// target picture's clip region.
#pragma once

#include <cstdint>

#include "imaging/rect.h"

namespace kal {

// Cuts r in place: its destination to the clip region of the target picture
// when useClipRegion is set and one is active, else to 0..dstW / 0..dstH;
// its source to 0..srcW / 0..srcH (callers pass no negative source origin;
// one would be cut like the destination). Returns false when nothing is
// left (w or h < 1).
bool ClipBlit(BlitRect& r, int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH,
              bool useClipRegion);

}  // namespace kal
