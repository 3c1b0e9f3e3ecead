// The areas of a picture that must be composed again after a change. A
// rectangle that overlaps one already collected merges with it into their
// bounding box, until no two overlap, so that every dirty area is composed
// once and separate areas stay separate (a layer that jumps across the
// display dirties two small rectangles, not the display).
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/rect.h"

namespace kal {

class DirtyRegion {
public:
    // Adds r cut to the width x height picture; nothing for an empty part.
    void Add(Rect r, int32_t width, int32_t height);
    const std::vector<Rect>& Rects() const { return rects_; }
    bool Empty() const { return rects_.empty(); }
    void Clear() { rects_.clear(); }

private:
    std::vector<Rect> rects_;
};

// True when a and b share at least one pixel.
bool Overlap(const Rect& a, const Rect& b);
// The smallest rectangle holding both (either may be empty).
Rect BoundingBox(const Rect& a, const Rect& b);

}  // namespace kal
