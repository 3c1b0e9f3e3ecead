#include "display/display_window.h"

#include <cstdio>

#include "imaging/position.h"
#include "platform/backend.h"
#include "display/display.h"
#include "platform/main_requests.h"
#include "platform/platform_state.h"
#include "platform/timing.h"
#include "runtime/error_state.h"

namespace kal {

std::vector<uint8_t> ShapeFromMask(const Mask& mask, int w, int h) {
    std::vector<uint8_t> shape(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h && y < mask.height; ++y)
        for (int x = 0; x < w && x < mask.width; ++x) shape[static_cast<size_t>(y) * w + x] = MaskBit(mask, x, y);
    return shape;
}

void ScreenSize(int* width, int* height) {
    ScreenInfo s = TheBackend()->Screen();
    *width = s.width;
    *height = s.height;
}

int64_t OnScreenOuterWidth(int64_t clientWidth) {
    return clientWidth * TheBackend()->WindowScale() + Geometry.borderWidth;
}

int64_t OnScreenOuterHeight(int64_t clientHeight) {
    return clientHeight * TheBackend()->WindowScale() + Geometry.borderHeight;
}

int ClampWindowPosition(int64_t v) {
    // Window systems take 16-bit positions: anything beyond lies off every
    // screen, and saturating keeps the sums with the frame in range.
    return static_cast<int>(v < -kMaxWindowPosition ? -kMaxWindowPosition : v > kMaxWindowPosition ? kMaxWindowPosition : v);
}

void PlaceOuterWindow(int64_t x, int64_t y) {
    TheBackend()->SetClientPosition(ClampWindowPosition(x) + Geometry.clientOffsetX,
                                    ClampWindowPosition(y) + Geometry.clientOffsetY);
}

void ResizeWindowCentred(int w, int h) {
    Backend* b = TheBackend();
    RunOnMain([&] {
        b->SetClientSize(w, h);
        int sw = 0, sh = 0;
        ScreenSize(&sw, &sh);
        // Centred as the user sees the window, scaled or not.
        PlaceOuterWindow((sw - OnScreenOuterWidth(w)) / 2, (sh - OnScreenOuterHeight(h)) / 2);
        Geometry.clientWidth = w;
        Geometry.clientHeight = h;
        UpdateGeometry();
    });
}

void UpdateGeometry() {
    Backend* b = TheBackend();
    Borders f = b->GetBorders();
    int cx = 0, cy = 0;
    b->GetClientPosition(&cx, &cy);
    Geometry.borderWidth = f.left + f.right;
    Geometry.borderHeight = f.top + f.bottom;
    Geometry.clientOffsetX = f.left;
    Geometry.clientOffsetY = f.top;
    Geometry.windowX = cx - f.left;
    Geometry.windowY = cy - f.top;
    Geometry.outerWidth = Geometry.clientWidth + Geometry.borderWidth;
    Geometry.outerHeight = Geometry.clientHeight + Geometry.borderHeight;
}

ErrorCode CreateDisplayWindow(int w, int h, const Mask* mask) {
    Backend* b = TheBackend();
    ScreenInfo screen = b->Screen();
    SetRefreshRate(screen.refresh);
    const PlayerState* s = Display.settings;
    WindowSpec request;
    request.width = w;
    request.height = h;
    request.borderless = Display.borderless;
    request.sizeable = Display.sizeable;
    request.noMinimise = s && s->noHide;
    request.fullScreen = Display.fullScreen;
    request.modeSwitch = Display.fullScreen && Display.modeChosen;
    request.mode = Display.screenMode;
    request.topmost = Display.desktop || (!Display.windowed && Display.backfill.empty());
    request.title = s ? s->title : "KalimbraPlayer";
    // Any size from 1x1 opens, framed or not (the frame is the window
    // manager's); only what window systems cannot show is refused, naming
    // the size asked for.
    if (w > kMaximumDisplaySize || h > kMaximumDisplaySize) {
        char text[64];
        std::snprintf(text, sizeof text, "%dx%d", w, h);
        SetErrorArgText(text);
        return kErrDisplaySize;  // "Unable to change display size to %s !"
    }
    // Positions are those of the window the user sees, scaled or not.
    const int scale = b->WindowScale();
    Borders frame = b->ExpectedBorders(request);
    int64_t outerW = int64_t{w} * scale + frame.left + frame.right;
    int64_t outerH = int64_t{h} * scale + frame.top + frame.bottom;
    int dx = s ? s->displayX : kPosCenter, dy = s ? s->displayY : kPosCenter;
    int x = ClampWindowPosition(ResolveX(dx, static_cast<int32_t>(outerW), screen.width));
    int y = ClampWindowPosition(ResolveY(dy, static_cast<int32_t>(outerH), screen.height));
    if (s) {
        // Stored resolved, as the window's position.
        Display.settings->displayX = x;
        Display.settings->displayY = y;
    }
    request.x = x + frame.left;
    request.y = y + frame.top;
    if (mask) {
        request.shape = ShapeFromMask(*mask, w, h);
        Display.shaped = true;
    }
    WindowBorderless = request.borderless;
    WindowSizeable = request.sizeable;
    WindowFixed = Display.fixed;
    if (ErrorCode e = b->OpenWindow(request)) return e;
    ResetWindowState();
    Geometry.clientWidth = w;
    Geometry.clientHeight = h;
    Geometry.minimised = 0;
    UpdateGeometry();
    // The position applies to the outer window, whose frame is known now
    // (a window system may decide it only when the window opens).
    if (Geometry.borderWidth != frame.left + frame.right || Geometry.borderHeight != frame.top + frame.bottom) {
        x = ClampWindowPosition(ResolveX(dx, static_cast<int32_t>(OnScreenOuterWidth(w)), screen.width));
        y = ClampWindowPosition(ResolveY(dy, static_cast<int32_t>(OnScreenOuterHeight(h)), screen.height));
        if (s) {
            Display.settings->displayX = x;
            Display.settings->displayY = y;
        }
        PlaceOuterWindow(x, y);
        UpdateGeometry();
    }
    ResetFrameTime();
    return kOk;
}

}  // namespace kal
