#include "scene/dirty_region.h"

#include <algorithm>
#include <new>

namespace kal {

bool Overlap(const Rect& a, const Rect& b) { return !Intersect(a, b).Empty(); }

Rect BoundingBox(const Rect& a, const Rect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return rect_detail::FromEdges(std::min<int64_t>(a.x, b.x), std::min<int64_t>(a.y, b.y),
                                  std::max(a.Right(), b.Right()), std::max(a.Bottom(), b.Bottom()));
}

void DirtyRegion::Add(Rect r, int32_t width, int32_t height) {
    if (!ClipToPicture(r, width, height)) return;
    // Each merge grows r, which may then meet rectangles it missed before.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects_.size(); ++i) {
            if (!Overlap(rects_[i], r)) continue;
            r = BoundingBox(rects_[i], r);
            rects_[i] = rects_.back();
            rects_.pop_back();
            merged = true;
            break;
        }
    }
    try {
        rects_.push_back(r);
    } catch (const std::bad_alloc&) {
        // Out of memory: r joins the first area (composing more, never less);
        // only a first rectangle that cannot be stored is lost.
        if (!rects_.empty()) rects_[0] = BoundingBox(rects_[0], r);
    }
}

}  // namespace kal
