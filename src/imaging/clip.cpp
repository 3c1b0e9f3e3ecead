#include "imaging/clip.h"

#include <algorithm>

#include "imaging/draw_target.h"

namespace kal {

bool ClipBlit(BlitRect& r, int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH,
              bool useClipRegion) {
    // 64-bit arithmetic so that extreme coordinates cannot overflow.
    int64_t sx = r.srcX, sy = r.srcY, w = r.w, h = r.h, dx = r.dstX, dy = r.dstY;
    int64_t left = 0, top = 0, right = dstW, bottom = dstH;
    TargetPictureView target;
    if (useClipRegion && GetTargetPicture(&target) && target.clip) {
        left = target.clip->x;
        top = target.clip->y;
        right = left + target.clip->width;
        bottom = top + target.clip->height;
    }
    if (dx < left) sx += left - dx, w -= left - dx, dx = left;
    if (dy < top) sy += top - dy, h -= top - dy, dy = top;
    w = std::min(w, srcW - sx);
    h = std::min(h, srcH - sy);
    w = std::min(w, right - dx);
    h = std::min(h, bottom - dy);
    if (w < 1 || h < 1) return false;
    r = BlitRect{static_cast<int32_t>(sx), static_cast<int32_t>(sy), static_cast<int32_t>(w),
                 static_cast<int32_t>(h), static_cast<int32_t>(dx), static_cast<int32_t>(dy)};
    return true;
}

}  // namespace kal
