// Rectangles on a picture and owning handles for picture records, as the
// drawing code uses them.
//
// A Rect covers the columns x .. x + width - 1 and the rows y .. y + height
// - 1; it is empty when its width or height is below 1. Edges are computed
// in 64 bits, so extreme coordinates cannot overflow.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "imaging/bitmap.h"

namespace kal {

struct Rect {
    int32_t x = 0, y = 0, width = 0, height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    int64_t Right() const { return static_cast<int64_t>(x) + width; }
    int64_t Bottom() const { return static_cast<int64_t>(y) + height; }
    bool Contains(int64_t px, int64_t py) const { return px >= x && py >= y && px < Right() && py < Bottom(); }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The part common to a and b; empty Rect{} when they do not overlap.
inline Rect Intersect(const Rect& a, const Rect& b) {
    if (a.Empty() || b.Empty()) return Rect{};
    const int64_t x0 = std::max<int64_t>(a.x, b.x), y0 = std::max<int64_t>(a.y, b.y);
    const int64_t x1 = std::min(a.Right(), b.Right()), y1 = std::min(a.Bottom(), b.Bottom());
    if (x1 <= x0 || y1 <= y0) return Rect{};
    return Rect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                static_cast<int32_t>(y1 - y0)};
}

struct BitmapDeleter {
    void operator()(Bitmap* b) const { FreeBitmap(b); }
};
struct MaskDeleter {
    void operator()(Mask* m) const { FreeMask(m); }
};
struct AlphaChannelDeleter {
    void operator()(AlphaChannel* a) const { FreeAlphaChannel(a); }
};
using BitmapHandle = std::unique_ptr<Bitmap, BitmapDeleter>;
using MaskHandle = std::unique_ptr<Mask, MaskDeleter>;
using AlphaChannelHandle = std::unique_ptr<AlphaChannel, AlphaChannelDeleter>;

}  // namespace kal
