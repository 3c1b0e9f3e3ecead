// How the blit family reaches the display window when its destination
// Bitmap is null. The display owner installs these; until then (and in the
// headless back end, if it installs none) window drawing does nothing.
// Colours are passed as script colours 0xRRGGBB; RgbToBgr in color.h gives
// the window system's order where a back end needs it.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"

namespace kal {

struct WindowHooks {
    // Copies the w x h rectangle at (sx, sy) of a 32-bit bitmap to (dx, dy)
    // of the window's client area.
    void (*present)(const Bitmap* src, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w,
                    int32_t h) = nullptr;
    void (*fill)(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb) = nullptr;
    void (*plot)(int32_t x, int32_t y, uint32_t rgb) = nullptr;
    void (*line)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t rgb) = nullptr;
};

// Installs the hooks (copied); a null pointer removes them all.
void SetWindowHooks(const WindowHooks* hooks);
const WindowHooks& CurrentWindowHooks();

// Window drawing used by the blits and by line drawing.
void WindowPresent(const Bitmap* src, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w,
                   int32_t h);
void WindowFill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb);
void WindowPlot(int32_t x, int32_t y, uint32_t rgb);
void WindowLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t rgb);

}  // namespace kal
