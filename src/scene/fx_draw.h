// Small drawing helpers the effect families share: rectangles of the new
// picture given along one axis and across the other (so one routine serves
// both the horizontal and the vertical member of a family), and the
// difference between two nested rectangles.
#pragma once

#include <cstdint>

#include "imaging/rect.h"
#include "scene/fx_frame.h"

namespace kal::fx {

// The rectangle covering [a0, a1) along the axis (columns when alongX,
// else rows) and [b0, b1) across it; empty when either range is.
inline Rect AxisRect(bool alongX, int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    if (a1 <= a0 || b1 <= b0) return Rect{};
    return alongX ? Rect{a0, b0, a1 - a0, b1 - b0} : Rect{b0, a0, b1 - b0, a1 - a0};
}

// The new picture's pixels of r at their own place.
inline void NewRect(FxFrame& f, const Rect& r) {
    if (!r.Empty()) f.New(r.x, r.y, r.width, r.height);
}

inline void NewBand(FxFrame& f, bool alongX, int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    NewRect(f, AxisRect(alongX, a0, a1, b0, b1));
}

// Lines [from, from + n) of the new (old) picture, columns when alongX,
// else rows, drawn at lines [to, to + n), whole across.
inline void NewLines(FxFrame& f, bool alongX, int32_t from, int32_t to, int32_t n, int32_t across) {
    if (n <= 0) return;
    if (alongX) f.NewFrom(from, 0, to, 0, n, across);
    else f.NewFrom(0, from, 0, to, across, n);
}
inline void OldLines(FxFrame& f, bool alongX, int32_t from, int32_t to, int32_t n, int32_t across) {
    if (n <= 0) return;
    if (alongX) f.OldFrom(from, 0, to, 0, n, across);
    else f.OldFrom(0, from, 0, to, across, n);
}
inline void FillLines(FxFrame& f, bool alongX, int32_t from, int32_t n, int32_t across, uint32_t rgb) {
    if (n <= 0) return;
    if (alongX) f.Fill(from, 0, n, across, rgb);
    else f.Fill(0, from, across, n, rgb);
}

// A rectangle at the origin whose longer side is the picture's longer
// side cut to `longer`, and whose other side follows in proportion:
// trunc(ratio x longer) + 1, at least 1, at most the picture's. Empty for
// longer <= 0 or an empty picture.
inline Rect ProportionalRect(int32_t w, int32_t h, int32_t longer) {
    if (longer <= 0 || w <= 0 || h <= 0) return Rect{};
    const bool wide = w >= h;
    const int32_t full = wide ? w : h, other = wide ? h : w;
    if (longer > full) longer = full;
    const double ratio = static_cast<double>(other) / full;
    int32_t side = static_cast<int32_t>(ratio * longer) + 1;
    if (side > other) side = other;
    if (side < 1) side = 1;
    return wide ? Rect{0, 0, longer, side} : Rect{0, 0, side, longer};
}

// Where a rectangle stands in each axis: at the start, centred, at the end.
enum class Align { Start, Centre, End };
struct Anchor {
    Align x, y;
};

// The nine points the RECT and ZOOM effects grow from, in their order:
// centre, middle of the top edge, top-right corner, middle of the right
// edge, bottom-right, middle of the bottom edge, bottom-left, middle of the
// left edge, top-left.
inline constexpr Anchor kNineAnchors[9] = {
    {Align::Centre, Align::Centre}, {Align::Centre, Align::Start}, {Align::End, Align::Start},
    {Align::End, Align::Centre},    {Align::End, Align::End},      {Align::Centre, Align::End},
    {Align::Start, Align::End},     {Align::Start, Align::Centre}, {Align::Start, Align::Start},
};

inline Align Opposite(Align a) { return a == Align::Start ? Align::End : (a == Align::End ? Align::Start : a); }

// The offset of a part of size `part` in a whole of size `whole`.
inline int32_t Place(Align a, int32_t whole, int32_t part) {
    if (a == Align::Start) return 0;
    return a == Align::End ? whole - part : (whole - part) / 2;
}

// A rectangle of the given size placed in a w x h picture.
inline Rect Anchored(const Rect& size, Anchor a, int32_t w, int32_t h) {
    if (size.Empty()) return Rect{};
    return Rect{Place(a.x, w, size.width), Place(a.y, h, size.height), size.width, size.height};
}

// Draws with draw(rect) the parts of outer that lie outside inner (inner
// inside outer; an empty inner gives all of outer): up to four bands.
template <typename Draw>
void ForEachBandBetween(const Rect& outer, const Rect& inner, Draw draw) {
    if (outer.Empty()) return;
    if (inner.Empty()) {
        draw(outer);
        return;
    }
    const int32_t ox1 = outer.x + outer.width, oy1 = outer.y + outer.height;
    const int32_t ix1 = inner.x + inner.width, iy1 = inner.y + inner.height;
    if (inner.y > outer.y) draw(Rect{outer.x, outer.y, outer.width, inner.y - outer.y});
    if (oy1 > iy1) draw(Rect{outer.x, iy1, outer.width, oy1 - iy1});
    if (inner.x > outer.x) draw(Rect{outer.x, inner.y, inner.x - outer.x, inner.height});
    if (ox1 > ix1) draw(Rect{ix1, inner.y, ox1 - ix1, inner.height});
}

}  // namespace kal::fx
