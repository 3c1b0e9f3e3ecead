// Rectangles in picture coordinates, and the one clipping step of every
// rectangle operation: a copy between two pictures cut to the part that lies
// inside both.
//
// A Rect covers the columns x .. x + width - 1 and the rows y .. y + height
// - 1; it is empty when its width or height is below 1. Coordinates are
// 32-bit, but edges (x + width) and moves are computed in 64 bits, so no
// combination of extreme values overflows: results are cut to the 32-bit
// plane instead.
#pragma once

#include <algorithm>
#include <cstdint>

namespace kal {

struct Rect {
    int32_t x = 0, y = 0, width = 0, height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    // One past the last column (row), in 64 bits.
    int64_t Right() const { return static_cast<int64_t>(x) + width; }
    int64_t Bottom() const { return static_cast<int64_t>(y) + height; }
    // True when inner is empty or lies wholly inside this rectangle.
    bool Contains(const Rect& inner) const {
        return inner.Empty() || (inner.x >= x && inner.y >= y && inner.Right() <= Right() &&
                                 inner.Bottom() <= Bottom());
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The area of a width x height picture: at the origin.
inline Rect Bounds(int32_t width, int32_t height) { return Rect{0, 0, width, height}; }

namespace rect_detail {
inline constexpr int64_t kLowest = INT32_MIN;
inline constexpr int64_t kPastHighest = static_cast<int64_t>(INT32_MAX) + 1;

// The rectangle with edges [x0, x1) x [y0, y1) cut to the 32-bit plane;
// empty Rect{} when nothing is left. Callers pass edges at most INT32_MAX
// apart (an intersection or a move of a Rect), so the size fits.
inline Rect FromEdges(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    x0 = std::max(x0, kLowest), y0 = std::max(y0, kLowest);
    x1 = std::min(x1, kPastHighest), y1 = std::min(y1, kPastHighest);
    if (x1 - x0 < 1 || y1 - y0 < 1) return Rect{};
    return Rect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                static_cast<int32_t>(y1 - y0)};
}
}  // namespace rect_detail

// The part common to a and b; empty Rect{} when they do not overlap.
inline Rect Intersect(const Rect& a, const Rect& b) {
    if (a.Empty() || b.Empty()) return Rect{};
    return rect_detail::FromEdges(std::max<int64_t>(a.x, b.x), std::max<int64_t>(a.y, b.y),
                                  std::min(a.Right(), b.Right()), std::min(a.Bottom(), b.Bottom()));
}

// r moved by (dx, dy), cut to the 32-bit plane (empty when it leaves it).
inline Rect Offset(const Rect& r, int64_t dx, int64_t dy) {
    if (r.Empty()) return Rect{};
    return rect_detail::FromEdges(r.x + dx, r.y + dy, r.Right() + dx, r.Bottom() + dy);
}

// A copy of the w x h rectangle at (srcX, srcY) of a source picture to
// (dstX, dstY) of a destination picture.
struct BlitRect {
    int32_t srcX = 0, srcY = 0, w = 0, h = 0, dstX = 0, dstY = 0;

    Rect Source() const { return Rect{srcX, srcY, w, h}; }
    Rect Destination() const { return Rect{dstX, dstY, w, h}; }
};

// Cuts r to the part whose source lies inside srcBounds and whose
// destination lies inside dstBounds, moving both origins together.
// False (r unchanged) when nothing is left. Always inlined: a blit's loops
// then keep the clipped rectangle in registers instead of reading it back
// from memory on every row.
[[gnu::always_inline]] inline bool ClipBlitRect(BlitRect& r, const Rect& srcBounds, const Rect& dstBounds) {
    using rect_detail::kPastHighest;
    // The edges in source coordinates: the destination bounds are moved back
    // by the offset between the two origins. Ends are also kept inside the
    // 32-bit plane on both sides; starts cannot leave it (each is at least
    // a 32-bit origin). Empty inputs give x1 <= x0.
    const int64_t ox = static_cast<int64_t>(r.dstX) - r.srcX, oy = static_cast<int64_t>(r.dstY) - r.srcY;
    const int64_t x0 = std::max({static_cast<int64_t>(r.srcX), static_cast<int64_t>(srcBounds.x), dstBounds.x - ox});
    const int64_t y0 = std::max({static_cast<int64_t>(r.srcY), static_cast<int64_t>(srcBounds.y), dstBounds.y - oy});
    const int64_t x1 = std::min({static_cast<int64_t>(r.srcX) + r.w, srcBounds.Right(), dstBounds.Right() - ox,
                                 kPastHighest, kPastHighest - ox});
    const int64_t y1 = std::min({static_cast<int64_t>(r.srcY) + r.h, srcBounds.Bottom(), dstBounds.Bottom() - oy,
                                 kPastHighest, kPastHighest - oy});
    if (x1 <= x0 || y1 <= y0) return false;
    r = BlitRect{static_cast<int32_t>(x0),      static_cast<int32_t>(y0),      static_cast<int32_t>(x1 - x0),
                 static_cast<int32_t>(y1 - y0), static_cast<int32_t>(x0 + ox), static_cast<int32_t>(y0 + oy)};
    return true;
}

// The part of r inside a width x height picture; false (r unchanged) when
// nothing is left. Always inlined, like ClipBlitRect.
[[gnu::always_inline]] inline bool ClipToPicture(Rect& r, int32_t width, int32_t height) {
    const int64_t x0 = std::max<int64_t>(r.x, 0), y0 = std::max<int64_t>(r.y, 0);
    const int64_t x1 = std::min<int64_t>(r.Right(), width), y1 = std::min<int64_t>(r.Bottom(), height);
    if (x1 <= x0 || y1 <= y0) return false;
    r = Rect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
             static_cast<int32_t>(y1 - y0)};
    return true;
}

}  // namespace kal
