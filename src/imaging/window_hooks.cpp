/*
 * Passes window drawing on to whichever functions SetWindowHooks last installed in one shared
 * table. A call whose hook is unset is dropped, as are empty rectangles, and colours are cut to 24
 * bits first.
 */
#include "imaging/window_hooks.h"

namespace kal {

namespace {
WindowHooks g_window;
}

// The whole table is replaced, so a hook left null here also removes its predecessor.
void SetWindowHooks(const WindowHooks* hooks) { g_window = hooks ? *hooks : WindowHooks{}; }
const WindowHooks& CurrentWindowHooks() { return g_window; }

void WindowPresent(const Bitmap* src, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w,
                   int32_t h) {
    if (g_window.present && src && w > 0 && h > 0) g_window.present(src, sx, sy, dx, dy, w, h);
}
void WindowFill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb) {
    if (g_window.fill && w > 0 && h > 0) g_window.fill(x, y, w, h, rgb & 0xFFFFFF);
}
void WindowPlot(int32_t x, int32_t y, uint32_t rgb) {
    if (g_window.plot) g_window.plot(x, y, rgb & 0xFFFFFF);
}
void WindowLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t rgb) {
    if (g_window.line) g_window.line(x1, y1, x2, y2, rgb & 0xFFFFFF);
}

}  // namespace kal
