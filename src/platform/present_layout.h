// Where the display's pixels land in the window's drawable: windows enlarge
// by a whole factor (sharp pixels, also on hi-DPI screens); full screens
// letterbox the display, scaled by the largest whole factor that fits or
// (fit mode) by the largest factor that fits, keeping the aspect ratio.
// Pointer positions map back so the script sees its own display size.
#pragma once

namespace kal {

struct PresentLayout {
    int x = 0, y = 0;          // destination rectangle in drawable pixels
    int width = 0, height = 0;
};

PresentLayout ComputePresentLayout(int drawableW, int drawableH, int displayW, int displayH,
                                   bool fullScreen, bool fitScaling);

// Drawable pixel (px, py) to display pixel (rounded toward minus infinity,
// so positions left of or above the display are negative).
void MapToDisplay(const PresentLayout& layout, int displayW, int displayH, int px, int py,
                  int* dx, int* dy);

}  // namespace kal
