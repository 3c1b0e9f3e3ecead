// The display settings that other libraries read and write, and the
// system pointer.
#include <algorithm>

#include "platform/event_queue.h"
#include "imaging/blit.h"
#include "platform/backend.h"
#include "display/display.h"
#include "display/display_window.h"
#include "platform/main_requests.h"
#include "platform/platform_state.h"
#include "platform/timing.h"

namespace kal {

int DisplayAttribute(int code) {
    int sw = 0, sh = 0;
    // Just these four codes need the screen size, so the rest avoid a call to the main thread; for
    // them sw and sh stay 0 and are not read.
    if (code == 12 || code == 13 || code == 29 || code == 30) RunOnMain([&] { ScreenSize(&sw, &sh); });
    switch (code) {
        case 5: return 32;
        case 6: return PointerX;
        case 7: return PointerY;
        case 8: return Geometry.windowX;
        case 9: return Geometry.windowY;
        case 10: return Geometry.clientWidth;
        case 11: return Geometry.clientHeight;
        // What the screen leaves once the frame is taken off: a 1920 wide screen with a
        // borderWidth of 16 gives 1904.
        case 12: return sw - Geometry.borderWidth;
        case 13: return sh - Geometry.borderHeight;
        case 15: return LeftButtonDown;
        case 16: return RightButtonDown;
        case 23:
        case 24: {
            int size = 32;
            RunOnMain([&] { size = TheBackend()->CursorSize(); });
            return size;
        }
        case 25: return Geometry.clientOffsetX;
        case 26: return Geometry.clientOffsetY;
        // borderWidth covers both sides together, so taking off the left offset leaves the right
        // border: 16 - 8 = 8.
        case 27: return Geometry.borderWidth - Geometry.clientOffsetX;
        case 28: return Geometry.borderHeight - Geometry.clientOffsetY;
        case 29: return sw;
        case 30: return sh;
        case 31: return FrameLimit();
        case 32: return Geometry.minimised;
        default: return 0;
    }
}

const void* KeyStateArray() { return KeyState; }

void SetDisplayAttribute(int code, int value) {
    switch (code) {
        case 17: CloseHandled = value != 0; break;
        case 18: CtrlCQuits = value != 0; break;
        case 19: LeftMouseQuits = value != 0; break;
        case 20: EscapeQuits = value != 0; break;
        // A negative limit becomes 0, the refresh rate. Codes that return here skip the wake at
        // the end, which serves only the quit switches.
        case 31: SetFrameLimit(std::max(0, value)); return;
        case 33: RequesterOpen = value != 0; return;
        default: return;
    }
    // A quit switch turned on takes effect at once for input already seen
    // (a Ctrl+C pressed while it was off): the main loop looks again.
    if (MessageLoopActive()) TheBackend()->PostWake();
}

void ShowSystemPointer(bool show) {
    // Remembered so that CloseDisplay can bring the pointer back.
    Display.pointerHidden = !show;
    RunOnMain([show] { TheBackend()->ShowPointer(show); });
}

void MoveSystemPointer(int x, int y) {
    RunOnMain([x, y] { TheBackend()->WarpPointer(x, y); });
}

Bitmap* GrabScreen(int x, int y, int width, int height) {
    Bitmap* b = AllocBitmap(width, height);
    if (!b) return nullptr;
    // Cleared first, so a failed grab still hands back a defined, black bitmap.
    FillRect(b, 0, 0, width, height, 0);
    // The backend writes rows packed at exactly width pixels, while the bitmap's rows are found
    // through BitmapRow, hence the copy row by row below.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    bool got = false;
    RunOnMain([&] { got = TheBackend()->GrabScreen(x, y, width, height, pixels.data()); });
    if (got)
        for (int j = 0; j < height; ++j)
            std::copy(pixels.begin() + static_cast<ptrdiff_t>(j) * width,
                      pixels.begin() + static_cast<ptrdiff_t>(j + 1) * width, BitmapRow(*b, j));
    return b;
}

}  // namespace kal
