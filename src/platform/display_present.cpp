// Presentation: pictures, fills, pixels and lines that go to the display
// window, and the repaint of the whole picture.
#include <algorithm>
#include <cstdlib>

#include "imaging/window_hooks.h"
#include "platform/display.h"
#include "platform/frame_handoff.h"

namespace kal {

namespace {

// While this is null, RepaintDisplay shows the background picture itself.
RepaintFn g_repaint = nullptr;

void HookPresent(const Bitmap* src, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w, int32_t h) {
    PresentBitmap(src, sx, sy, dx, dy, w, h);
}

// The rectangle is clipped to the display first: x = -10 with w = 30 fills columns 0 to 19.
// EditFrame takes the last row inclusively, hence y1 - 1.
void HookFill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb) {
    if (!Display.open) return;
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(Display.width, x + w), y1 = std::min(Display.height, y + h);
    if (x1 <= x0 || y1 <= y0) return;
    EditFrame(Display.width, Display.height, y0, y1 - 1, [&](uint32_t* f, int width, int) {
        for (int j = y0; j < y1; ++j) std::fill(f + static_cast<size_t>(j) * width + x0, f + static_cast<size_t>(j) * width + x1, rgb);
    });
}

void HookPlot(int32_t x, int32_t y, uint32_t rgb) {
    if (!Display.open || x < 0 || y < 0 || x >= Display.width || y >= Display.height) return;
    EditFrame(Display.width, Display.height, y, y,
              [&](uint32_t* f, int width, int) { f[static_cast<size_t>(y) * width + x] = rgb; });
}

void HookLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t rgb) {
    if (!Display.open) return;
    int top = std::min(y1, y2), bottom = std::max(y1, y2);
    EditFrame(Display.width, Display.height, top, bottom, [&](uint32_t* f, int width, int height) {
        // Bresenham's line with both end points drawn; err weighs the x step against the y step.
        // From (0,0) to (3,1) it sets (0,0), (1,0), (2,1) and (3,1).
        int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
        int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, err = dx + dy;
        int x = x1, y = y1;
        for (;;) {
            // Points outside the frame are skipped but still walked through, so the visible part
            // keeps the slope of the whole line.
            if (x >= 0 && y >= 0 && x < width && y < height) f[static_cast<size_t>(y) * width + x] = rgb;
            if (x == x2 && y == y2) break;
            int e2 = 2 * err;
            if (e2 >= dy) { err += dy; x += sx; }
            if (e2 <= dx) { err += dx; y += sy; }
        }
    });
}

}  // namespace

void InstallDisplayWindowHooks() {
    WindowHooks hooks;
    hooks.present = HookPresent;
    hooks.fill = HookFill;
    hooks.plot = HookPlot;
    hooks.line = HookLine;
    SetWindowHooks(&hooks);
}

Bitmap* DisplayBackground() { return Display.background; }

// Bitmaps that do not have 4 bytes per pixel are ignored without an error. PresentPixels gets the
// row length in pixels: 2560 bytes per row become 640.
void PresentBitmap(const Bitmap* bitmap, int sx, int sy, int dx, int dy, int width, int height) {
    if (!Display.open || !bitmap || !bitmap->pixels || bitmap->bytesPerPixel != 4) return;
    PresentPixels(reinterpret_cast<const uint32_t*>(bitmap->pixels), bitmap->bytesPerRow / 4, bitmap->width,
                  bitmap->height, sx, sy, dx, dy, width, height, Display.width, Display.height);
}

// Passing null brings back the plain background repaint.
void SetRepaintHandler(RepaintFn fn) { g_repaint = fn; }

void RepaintDisplay() {
    if (!Display.open) return;
    if (g_repaint) {
        // The handler replaces the default repaint, so it has to present the picture itself.
        g_repaint();
        return;
    }
    PresentBitmap(Display.background, 0, 0, 0, 0, Display.width, Display.height);
}

}  // namespace kal
