#include "scene/fx_scaling.h"

#include <algorithm>

#include "imaging/blit.h"
#include "imaging/transform/scale.h"

namespace kal::fx {

ErrorCode ScaleInto(const Bitmap* src, const Rect& from, Bitmap* dst, const Rect& to) {
    if (from.Empty() || to.Empty() || to.x < 0 || to.y < 0 || to.x >= dst->width || to.y >= dst->height) return kOk;
    if (from.width == to.width && from.height == to.height) {
        // BltBitMap cuts the copy to both pictures.
        BltBitMap(src, from.x, from.y, dst, to.x, to.y, to.width, to.height);
        return kOk;
    }
    // The scaler writes into its destination's top-left corner: a view of
    // dst that starts at the rectangle.
    Bitmap view = *dst;
    view.pixels = dst->pixels + static_cast<int64_t>(to.y) * dst->bytesPerRow + static_cast<int64_t>(to.x) * 4;
    // Past the right or bottom edge the scaled picture is cut.
    view.width = std::min(to.width, dst->width - to.x);
    view.height = std::min(to.height, dst->height - to.y);
    return ScaleBitmap(src, nullptr, nullptr, from.x, from.y, &view, from.width, from.height, to.width, to.height,
                       false, nullptr);
}

}  // namespace kal::fx
