/*
 * Turns a line into plot calls, either as solid spans or as pairs of weighted pixels. Both walks
 * first pass their ends through CutLineToArea, which bounds the number of steps, and then order
 * the ends so that the main axis runs upwards. The area limits only the walk: pixels outside it
 * can still be plotted, so the callback has to clip.
 */
#include "draw/line_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace kal {

bool CutLineToArea(int64_t* x1, int64_t* y1, int64_t* x2, int64_t* y2, const Rect& area, int32_t margin) {
    const int64_t left = static_cast<int64_t>(area.x) - margin, top = static_cast<int64_t>(area.y) - margin;
    const int64_t right = area.Right() + margin, bottom = area.Bottom() + margin;
    // Ends within 65536 pixels of the grown area are left alone, which spares ordinary lines the
    // rounding of a cut that could shift their pixels.
    auto near = [&](int64_t x, int64_t y) {
        return x >= left - 65536 && x <= right + 65536 && y >= top - 65536 && y <= bottom + 65536;
    };
    if (near(*x1, *y1) && near(*x2, *y2)) return true;
    // Liang-Barsky against the grown area.
    const double ax = static_cast<double>(*x1), ay = static_cast<double>(*y1);
    const double dx = static_cast<double>(*x2) - ax, dy = static_cast<double>(*y2) - ay;
    double t0 = 0, t1 = 1;
    // Narrows the kept part t0..t1 against one border: negative p means entering, positive p
    // leaving, and zero parallel. From x -100000 to 100000 with the left border at 0, p is -200000
    // and q -100000, so t0 becomes 0.5.
    auto edge = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (!edge(-dx, ax - left) || !edge(dx, right - ax) || !edge(-dy, ay - top) || !edge(dy, bottom - ay))
        return false;
    *x1 = std::llround(ax + t0 * dx);
    *y1 = std::llround(ay + t0 * dy);
    *x2 = std::llround(ax + t1 * dx);
    *y2 = std::llround(ay + t1 * dy);
    return true;
}

void WalkLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t thickness, const Rect& area,
              const LinePlot& plot) {
    const int32_t t = std::max(thickness, 1);
    if (!CutLineToArea(&x1, &y1, &x2, &y2, area, t + 1)) return;
    const int64_t dx = std::llabs(x2 - x1), dy = std::llabs(y2 - y1);
    const double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    // Widens the span for the slope: thickness 4 at 45 degrees gives 4 / 0.7071, cut to 5.
    auto spanOf = [&](double f) { return std::max<int64_t>(1, static_cast<int64_t>(t / f)); };
    if (dy > dx) {
        if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
        const int64_t span = spanOf(std::sin(angle)), step = x2 > x1 ? 1 : -1;
        int64_t x = x1, err = 2 * dx - dy;
        for (int64_t y = y1; y <= y2; ++y) {
            for (int64_t i = 0; i < span; ++i) plot(static_cast<int32_t>(x - span / 2 + i), static_cast<int32_t>(y), 255);
            if (err >= 0) x += step, err += 2 * dx - 2 * dy;
            else err += 2 * dx;
        }
        return;
    }
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    const int64_t span = spanOf(std::cos(angle)), step = y2 > y1 ? 1 : -1;
    // The error term decides when y moves. With dx 4 and dy 1 it starts at -2, reaches 0 in the
    // second column and moves y there, so two columns lie on the first row and three on the next.
    int64_t y = y1, err = 2 * dy - dx;
    for (int64_t x = x1; x <= x2; ++x) {
        for (int64_t i = 0; i < span; ++i) plot(static_cast<int32_t>(x), static_cast<int32_t>(y - span / 2 + i), 255);
        if (err >= 0) y += step, err += 2 * dy - 2 * dx;
        else err += 2 * dy;
    }
}

void WalkLineAntiAliased(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Rect& area, const LinePlot& plot) {
    if (!CutLineToArea(&x1, &y1, &x2, &y2, area, 2)) return;
    // Without this exit a one-point line would divide by zero in the step below.
    if (x1 == x2 && y1 == y2) {
        plot(static_cast<int32_t>(x1), static_cast<int32_t>(y1), 255);
        return;
    }
    const bool steep = std::llabs(y2 - y1) >= std::llabs(x2 - x1);
    // Steep lines swap their axes so that one loop serves both cases; the plot calls swap them
    // back.
    if (steep) std::swap(x1, y1), std::swap(x2, y2);
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    const int64_t step = (y2 - y1) * 65536 / (x2 - x1);
    int64_t y = y1 * 65536;
    for (int64_t x = x1; x <= x2; ++x, y += step) {
        // The fraction weights two neighbours: a quarter of the way down, y adds 16384, f is 64
        // and the pixels get 191 and 64. The shift rounds downwards, so this also holds for
        // negative rows.
        const int32_t f = static_cast<int32_t>((y >> 8) & 0xFF);
        const int64_t row = y >> 16;
        if (steep) {
            plot(static_cast<int32_t>(row), static_cast<int32_t>(x), 255 - f);
            plot(static_cast<int32_t>(row + 1), static_cast<int32_t>(x), f);
        } else {
            plot(static_cast<int32_t>(x), static_cast<int32_t>(row), 255 - f);
            plot(static_cast<int32_t>(x), static_cast<int32_t>(row + 1), f);
        }
    }
}

}  // namespace kal
