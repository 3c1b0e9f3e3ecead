// Keeps a rectangle operation inside the records it touches. Callers are
// expected to pass rectangles that already fit; for those this changes
// nothing, and for any other it cuts the rectangle instead of letting the
// operation touch memory outside a record.
#pragma once

#include <algorithm>
#include <cstdint>

namespace kal {

// Cuts the w x h rectangle at (sx, sy) in an sw x sh source and at (dx, dy)
// in a dw x dh destination to the part inside both. False when empty.
inline bool FitRect(int32_t& sx, int32_t& sy, int32_t& dx, int32_t& dy, int32_t& w, int32_t& h,
                    int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
    if (w <= 0 || h <= 0) return false;
    int64_t x0 = sx, y0 = sy, x1 = dx, y1 = dy, ww = w, hh = h;
    if (x1 < 0) x0 -= x1, ww += x1, x1 = 0;
    if (y1 < 0) y0 -= y1, hh += y1, y1 = 0;
    if (x0 < 0) x1 -= x0, ww += x0, x0 = 0;
    if (y0 < 0) y1 -= y0, hh += y0, y0 = 0;
    ww = std::min({ww, static_cast<int64_t>(sw) - x0, static_cast<int64_t>(dw) - x1});
    hh = std::min({hh, static_cast<int64_t>(sh) - y0, static_cast<int64_t>(dh) - y1});
    if (ww <= 0 || hh <= 0) return false;
    sx = static_cast<int32_t>(x0), sy = static_cast<int32_t>(y0);
    dx = static_cast<int32_t>(x1), dy = static_cast<int32_t>(y1);
    w = static_cast<int32_t>(ww), h = static_cast<int32_t>(hh);
    return true;
}

// The same for an operation on one record.
inline bool FitRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h, int32_t width, int32_t height) {
    int32_t sx = x, sy = y;
    return FitRect(sx, sy, x, y, w, h, width, height, width, height);
}

}  // namespace kal
