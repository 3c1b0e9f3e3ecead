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
    // A framed window cannot be narrower than its frame's controls; the
    // error names the outer size.
    Borders frame = b->ExpectedBorders(request);
    int outerW = w + frame.left + frame.right, outerH = h + frame.top + frame.bottom;
    if ((!request.borderless && !request.fullScreen && outerW < kMinimumTrackingWidth) || w > kMaximumDisplaySize ||
        h > kMaximumDisplaySize) {
        char text[64];
        std::snprintf(text, sizeof text, "%dx%d", outerW, outerH);
        SetErrorArgText(text);
        return kErrDisplaySize;  // "Unable to change display size to %s !"
    }
    int dx = s ? s->displayX : kPosCenter, dy = s ? s->displayY : kPosCenter;
    int x = ResolveX(dx, w, screen.width), y = ResolveY(dy, h, screen.height);
    if (s) {
        // Stored resolved, as the window's position.
        Display.settings->displayX = x;
        Display.settings->displayY = y;
    }
    request.x = x;
    request.y = y;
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
    // The position applies to the outer window, which is known now.
    if (Geometry.borderWidth || Geometry.borderHeight) {
        x = ResolveX(dx, Geometry.outerWidth, screen.width);
        y = ResolveY(dy, Geometry.outerHeight, screen.height);
        if (s) {
            Display.settings->displayX = x;
            Display.settings->displayY = y;
        }
        b->SetClientPosition(x + Geometry.clientOffsetX, y + Geometry.clientOffsetY);
        UpdateGeometry();
    }
    ResetFrameTime();
    return kOk;
}

}  // namespace kal
