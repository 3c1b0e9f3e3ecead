// Drawing one layer's part into the compose buffer: through its mask or
// alpha channel, at an opacity, and inside the clip region's shape.
// Callers pass a rectangle already cut to the dirty area; this cuts it to
// the records once more and touches only the pixels inside it.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "imaging/rect.h"

namespace kal {

// A shaped clip region: shape bit (x - originX, y - originY) is 1 inside
// for destination pixel (x, y).
struct ClipShape {
    const Mask* bits = nullptr;
    int32_t originX = 0, originY = 0;
};

struct LayerSource {
    const Bitmap* bitmap = nullptr;
    const Mask* mask = nullptr;  // at most one of mask and alpha
    const AlphaChannel* alpha = nullptr;
    int32_t width = 0, height = 0;  // the size shown (may be smaller than the records)
};

// opacity 255 draws as DrawBrush does (mask: copy, alpha: blend, neither:
// copy); below 255 as the level blend of layer transparency: pixels
// through the mask mixed at that weight, or the alpha values scaled by it.
// shape null: no shaped clip.
void DrawLayerPart(const LayerSource& src, const BlitRect& r, Bitmap* dst, int32_t opacity, const ClipShape* shape);

// Frees the row scratch (shutdown).
void FreeLayerBlendScratch();

}  // namespace kal
