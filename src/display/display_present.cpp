// Presentation: pictures, fills, pixels and lines that go to the display
// window, and the repaint of the whole picture.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "imaging/rect.h"
#include "imaging/window_hooks.h"
#include "display/display.h"
#include "platform/frame_handoff.h"

namespace kal {

namespace {

// Checked first by RepaintDisplay; while it is set, g_sceneRepaint is not called.
RepaintFn g_repaint = nullptr;
RepaintFn g_sceneRepaint = nullptr;

void HookPresent(const Bitmap* src, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w, int32_t h) {
    PresentBitmap(src, sx, sy, dx, dy, w, h);
}

void HookFill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb) {
    if (!Display.open) return;
    // Cutting to the display first keeps every write inside the frame: with x = -5 and w = 10,
    // only columns 0 to 4 are filled.
    const Rect r = Intersect(Rect{x, y, w, h}, Bounds(Display.width, Display.height));
    if (r.Empty()) return;
    const int x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    // EditFrame gets the last row itself (y1 - 1), while the loop and std::fill use ends that lie
    // one past the last row and column.
    EditFrame(Display.width, Display.height, y0, y1 - 1, [&](uint32_t* f, int width, int) {
        for (int j = y0; j < y1; ++j) std::fill(f + static_cast<size_t>(j) * width + x0, f + static_cast<size_t>(j) * width + x1, rgb);
    });
}

void HookPlot(int32_t x, int32_t y, uint32_t rgb) {
    if (!Display.open || x < 0 || y < 0 || x >= Display.width || y >= Display.height) return;
    EditFrame(Display.width, Display.height, y, y,
              [&](uint32_t* f, int width, int) { f[static_cast<size_t>(y) * width + x] = rgb; });
}

// Cuts the line to the rectangle around the frame (one pixel wider on
// every side) when an end lies far away, so that the walk below only
// takes the steps that can reach the frame. False when nothing is left.
bool CutLine(int64_t* x1, int64_t* y1, int64_t* x2, int64_t* y2, int width, int height) {
    constexpr int64_t kNear = int64_t{1} << 16;
    auto near = [&](int64_t v) { return v > -kNear && v < kNear; };
    // Lines with both ends this close keep their exact ends, so no rounding shifts their pixels.
    // They may still lie partly or wholly outside the frame; the test on each pixel in HookLine
    // handles that.
    if (near(*x1) && near(*y1) && near(*x2) && near(*y2)) return true;
    double ax = static_cast<double>(*x1), ay = static_cast<double>(*y1);
    double dx = static_cast<double>(*x2) - ax, dy = static_cast<double>(*y2) - ay;
    double t0 = 0, t1 = 1;
    auto edge = [&](double p, double q) {  // Liang-Barsky: p t <= q
        // The line runs parallel to this edge, so no t crosses it: it lies either wholly on the
        // inner side (q >= 0) or wholly outside.
        if (p == 0) return q >= 0;
        double t = q / p;
        // A negative p means the line enters across this edge, which can only raise t0; a positive
        // p means it leaves, which can only lower t1. Once t0 passes t1, nothing is left.
        if (p < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        return t0 <= t1;
    };
    // The edges are x >= -1, x <= width, y >= -1 and y <= height. From (-100000, 10) to (100, 10)
    // on a 640 wide display, the first gives t0 = 99999 / 100100, which moves the start to x = -1;
    // t1 stays 1.
    if (!edge(-dx, ax + 1) || !edge(dx, width - ax) || !edge(-dy, ay + 1) || !edge(dy, height - ay)) return false;
    *x1 = std::llround(ax + t0 * dx);
    *y1 = std::llround(ay + t0 * dy);
    *x2 = std::llround(ax + t1 * dx);
    *y2 = std::llround(ay + t1 * dy);
    return true;
}

void HookLine(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, uint32_t rgb) {
    if (!Display.open) return;
    int64_t x1 = fromX, y1 = fromY, x2 = toX, y2 = toY;
    if (!CutLine(&x1, &y1, &x2, &y2, Display.width, Display.height)) return;
    // The line may run upwards, so the rows go from the smaller to the larger y, held to the
    // frame.
    int top = static_cast<int>(std::max<int64_t>(0, std::min(y1, y2)));
    int bottom = static_cast<int>(std::min<int64_t>(Display.height - 1, std::max(y1, y2)));
    EditFrame(Display.width, Display.height, top, bottom, [&](uint32_t* f, int width, int height) {
        // Bresenham's walk for all directions: dy is kept negative so that one err serves both
        // axes. From (0, 0) to (3, 1), err starts at 2 and the pixels are (0,0), (1,0), (2,1),
        // (3,1).
        int64_t dx = std::llabs(x2 - x1), dy = -std::llabs(y2 - y1);
        int64_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, err = dx + dy;
        int64_t x = x1, y = y1;
        for (;;) {
            // A pixel outside is skipped rather than ending the walk, because later steps may
            // enter the frame.
            if (x >= 0 && y >= 0 && x < width && y < height) f[static_cast<size_t>(y) * width + x] = rgb;
            // Tested after plotting, so the end pixel is drawn and a line of zero length still
            // gives one pixel.
            if (x == x2 && y == y2) break;
            // Taken once per step: both tests must see the same error, and both may pass, which
            // makes a diagonal step.
            int64_t e2 = 2 * err;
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

void PresentBitmap(const Bitmap* bitmap, int sx, int sy, int dx, int dy, int width, int height) {
    if (!Display.open || !bitmap || !bitmap->pixels || bitmap->bytesPerPixel != 4) return;
    // The row length is passed in pixels, hence bytesPerRow / 4; this relies on the 4-byte check
    // above.
    PresentPixels(reinterpret_cast<const uint32_t*>(bitmap->pixels), bitmap->bytesPerRow / 4, bitmap->width,
                  bitmap->height, sx, sy, dx, dy, width, height, Display.width, Display.height);
}

void SetRepaintHandler(RepaintFn fn) { g_repaint = fn; }
void SetSceneRepaintHandler(RepaintFn fn) { g_sceneRepaint = fn; }

void RepaintDisplay() {
    if (!Display.open) return;
    // A handler takes over the whole repaint; the background is copied to the window only when
    // neither is set.
    if (RepaintFn fn = g_repaint ? g_repaint : g_sceneRepaint) {
        fn();
        return;
    }
    PresentBitmap(Display.background, 0, 0, 0, 0, Display.width, Display.height);
}

}  // namespace kal
