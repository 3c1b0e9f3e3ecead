#include "scene/fx_polygon.h"

#include <algorithm>
#include <cmath>

namespace kal::fx {

namespace {

// A coordinate as an int, kept far inside the int range.
int32_t ToInt(double v) { return static_cast<int32_t>(std::clamp(v, -1e9, 1e9)); }

// Sets bits xa .. xb of row y, whole bytes at a time in the middle.
void SetSpan(Mask& mask, int32_t y, int32_t xa, int32_t xb) {
    uint8_t* row = mask.data + static_cast<size_t>(y) * mask.bytesPerRow;
    while (xa <= xb && (xa & 7)) SetMaskBit(mask, xa++, y, true);
    while (xa + 7 <= xb) {
        row[xa >> 3] = 0xFF;
        xa += 8;
    }
    while (xa <= xb) SetMaskBit(mask, xa++, y, true);
}

}  // namespace

Rect FillPolygon(Mask& mask, const std::vector<Point>& polygon, double offset) {
    const size_t n = polygon.size();
    if (n < 3) return Rect{};
    double top = polygon[0].y, bottom = polygon[0].y;
    for (const Point& p : polygon) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const int32_t y0 = std::max<int32_t>(0, ToInt(std::ceil(top - offset)));
    const int32_t y1 = std::min<int32_t>(mask.height - 1, ToInt(std::floor(bottom - offset)));
    int32_t left = mask.width, right = -1;
    std::vector<double> crossings;
    for (int32_t y = y0; y <= y1; ++y) {
        const double sy = y + offset;
        crossings.clear();
        for (size_t i = 0; i < n; ++i) {
            // Each edge with its ends in a fixed order, so that two
            // polygons sharing an edge cross it at the very same x.
            Point a = polygon[i], b = polygon[(i + 1) % n];
            if (a.y > b.y || (a.y == b.y && a.x > b.x)) std::swap(a, b);
            if (sy < a.y || sy >= b.y) continue;  // half-open: a vertex counts once
            crossings.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int32_t xa = std::max<int32_t>(0, ToInt(std::ceil(crossings[i] - offset)));
            const int32_t xb =
                std::min<int32_t>(mask.width - 1, ToInt(std::floor(crossings[i + 1] - offset)));
            SetSpan(mask, y, xa, xb);
            if (xa <= xb) {
                left = std::min(left, xa);
                right = std::max(right, xb);
            }
        }
    }
    if (right < left) return Rect{};
    return Rect{left, y0, right - left + 1, y1 - y0 + 1};
}

}  // namespace kal::fx
