// DrawBrush: the one dispatcher through which Display-type commands put a
// picture onto the current drawing target. It clips (to the destination or
// the clip region and its shape), keeps sprites on top, and redirects the
// drawing into the selected mask or alpha channel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/bitmap.h"

namespace kal {

enum DrawFlags : int32_t {
    kDrawNoClipRegion = 1,      // clip to the destination only
    kDrawDirect = 2,            // do not look for sprites under the rectangle
    kDrawToBackground = 4,      // null dst, layers off: draw into DisplayBackground, then the window
    kDrawLayerRefresh = 8,      // null dst, layers on: compose from the scene instead of drawing
    kDrawIgnoreSelection = 16,  // as if no mask or alpha channel were selected
};

// Draws the w x h rectangle at (sx, sy) of src (srcW x srcH, with its mask
// or alpha channel, at most one) to (dx, dy) of dst (dstW x dstH; null =
// the display).
void DrawBrush(const Bitmap* src, int32_t sx, int32_t sy, Bitmap* dst, int32_t dx, int32_t dy,
               int32_t w, int32_t h, int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH,
               int32_t flags, const Mask* mask, const AlphaChannel* alpha);

// Scratch for shaped clipping, shared by every draw. Created with 240000
// bytes by the first shaped clip region, grown on demand, never shrunk.
inline constexpr size_t kClipScratchInitialSize = 240000;
// Creates the scratch if it does not exist yet; false when out of memory.
bool CreateClipScratch();
// The scratch with room for at least n bytes, or null when it cannot grow.
uint8_t* ClipScratchFor(size_t n);
size_t ClipScratchCapacity();
// Frees the scratch (shutdown).
void FreeClipScratch();

}  // namespace kal
