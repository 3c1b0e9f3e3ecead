/*
 * Chooses the rectangle that limits a draw, then leaves the cutting of r to ClipBlitRect, whose
 * result it returns.
 */
#include "imaging/clip.h"

#include "imaging/draw_target.h"

namespace kal {

bool ClipBlit(BlitRect& r, int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH,
              bool useClipRegion) {
    Rect bounds = Bounds(dstW, dstH);
    TargetPictureView target;
    // The clip region replaces the destination bounds; the two are not intersected here.
    if (useClipRegion && GetTargetPicture(&target) && target.clip)
        bounds = Rect{target.clip->x, target.clip->y, target.clip->width, target.clip->height};
    return ClipBlitRect(r, Bounds(srcW, srcH), bounds);
}

}  // namespace kal
