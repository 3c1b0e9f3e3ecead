// Pixel collision of two pictures placed on the display, honouring masks
// (a 1 bit is solid) and alpha channels (a non-zero byte is solid). A side
// without either is solid everywhere.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "imaging/rect.h"
#include "runtime/error_codes.h"

namespace kal {

struct CollisionShape {
    Rect rect;  // where it lies
    const Mask* mask = nullptr;
    const AlphaChannel* alpha = nullptr;
    int32_t srcX = 0, srcY = 0;  // where the rectangle starts in the mask or alpha channel
};

// True when the rectangles overlap (x1 + w1 - 1 >= x2 and x2 + w2 - 1 >= x1,
// the same for y; computed without overflow).
bool BoxesOverlap(const Rect& a, const Rect& b);
// PixelCollision: false when the rectangles do not overlap; true when
// neither side has a mask or alpha channel; otherwise true at the first
// pixel of the overlap that is solid on both sides (bits and bytes outside
// a mask or alpha channel are not solid).
bool PixelCollision(const CollisionShape& a, const CollisionShape& b);

// The sprite library's way to the current frame of a sprite on the target
// picture: kErrSpriteNotFound or kErrSpriteNotOnScreen (with the number).
using SpriteShapeFinder = ErrorCode (*)(int32_t sprite, CollisionShape* out);
void SetSpriteShapeFinder(SpriteShapeFinder finder);
ErrorCode FindSpriteShape(int32_t sprite, CollisionShape* out);

}  // namespace kal
