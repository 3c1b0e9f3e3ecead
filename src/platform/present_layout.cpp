/*
 * Computes the rectangle the display fills in the drawable and maps pointer positions back through
 * that same rectangle. Both functions depend only on their arguments, so a position maps correctly
 * only with the layout computed for the current sizes.
 */
#include "platform/present_layout.h"

#include <algorithm>
#include <cmath>

namespace kal {

PresentLayout ComputePresentLayout(int drawableW, int drawableH, int displayW, int displayH,
                                   bool fullScreen, bool fitScaling) {
    PresentLayout l;
    // The empty rectangle marks sizes that allow no layout; MapToDisplay tests for it before
    // dividing.
    if (displayW <= 0 || displayH <= 0 || drawableW <= 0 || drawableH <= 0) return l;
    int whole = std::min(drawableW / displayW, drawableH / displayH);
    if (!fullScreen) {
        // The window is sized to a whole multiple; while a size change is
        // on its way the picture stays at the top left, cut if need be.
        int s = std::max(1, whole);
        l.width = displayW * s;
        l.height = displayH * s;
        return l;
    }
    if (whole >= 1 && !fitScaling) {
        l.width = displayW * whole;
        l.height = displayH * whole;
    } else {
        // Also reached without fit mode when the display is larger than the drawable (whole is 0).
        // Fitting 640x480 into 1920x1080 takes min(3, 2.25), giving 1440x1080 at x 240.
        double s = std::min(static_cast<double>(drawableW) / displayW,
                            static_cast<double>(drawableH) / displayH);
        l.width = std::max(1, static_cast<int>(std::lround(displayW * s)));
        l.height = std::max(1, static_cast<int>(std::lround(displayH * s)));
        l.width = std::min(l.width, drawableW);
        l.height = std::min(l.height, drawableH);
    }
    l.x = (drawableW - l.width) / 2;
    l.y = (drawableH - l.height) / 2;
    return l;
}

void MapToDisplay(const PresentLayout& l, int displayW, int displayH, int px, int py, int* dx,
                  int* dy) {
    if (l.width <= 0 || l.height <= 0) {
        *dx = px;
        *dy = py;
        return;
    }
    auto floorDiv = [](long long a, long long b) {
        long long q = a / b;
        // Division truncates toward zero, so a negative inexact quotient needs one less: -640 /
        // 1280 gives 0, corrected to -1.
        return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
    };
    *dx = static_cast<int>(floorDiv(static_cast<long long>(px - l.x) * displayW, l.width));
    *dy = static_cast<int>(floorDiv(static_cast<long long>(py - l.y) * displayH, l.height));
}

}  // namespace kal
