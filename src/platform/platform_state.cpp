/*
 * Holds the values that the main thread and the script thread share, and carries a request to a
 * busy script. A request function stores its flag, then calls the installed handler with the
 * current machine if both are set. Otherwise the request stays in its flag until a hook looks or a
 * machine is named. ResetPlatformState restores flags and geometry but leaves the handler, the
 * machine and the last repaint time as they are.
 */
#include "platform/platform_state.h"

#include "platform/clock.h"

namespace kal {

AutoResetEvent WakeEvent;
std::atomic<int> QuitRequest{0};
std::atomic<int> PaintPending{0};
std::atomic<int> ResizePending{0};
std::atomic<int> MouseMoved{0};
std::atomic<int64_t> MouseMoveTime{0};
std::atomic<int> RequesterOpen{0};
std::atomic<int> LeftMouseQuits{0};
std::atomic<int> EscapeQuits{0};
std::atomic<int> CtrlCQuits{1};
std::atomic<int> CloseHandled{0};
WindowGeometry Geometry;
std::atomic<int> PointerX{0}, PointerY{0};
std::atomic<int> WindowBorderless{0}, WindowSizeable{0}, WindowFixed{0};

std::atomic<int64_t> LastRepaintTime{0};

WindowState DisplayWindowState;

namespace {

std::atomic<AttentionFn> g_attention{nullptr};
std::atomic<ScriptState*> g_attentionTarget{nullptr};

// After the flag: a hook that lowers attention and then looks at the flags
// either sees the flag or is raised again by this.
void AskForAttention() {
    // Copied into locals so that the test and the call use the same values even if another thread
    // changes them in between.
    AttentionFn fn = g_attention;
    ScriptState* L = g_attentionTarget;
    if (fn && L) fn(L);
}

}  // namespace

void RequestQuit() {
    QuitRequest = 1;
    AskForAttention();
}

void MarkPaintPending() {
    PaintPending = 1;
    AskForAttention();
}

void MarkResizePending() {
    ResizePending = 1;
    AskForAttention();
}

// Three separate loads, not one snapshot: a flag raised just after its load is missed here, but
// its own request function still asks for attention.
bool HookWorkPending() { return QuitRequest || PaintPending || ResizePending; }

void SetAttentionHandler(AttentionFn fn) { g_attention = fn; }

void SetAttentionTarget(ScriptState* L) {
    g_attentionTarget = L;
    // A request made while no machine was named reached nobody; its flag is still set, so it is
    // raised again for the new one.
    if (L && HookWorkPending()) AskForAttention();
}

void ResetRepaintTime() { LastRepaintTime = ClockMicros(); }

void ResetWindowState() {
    WindowState& w = DisplayWindowState;
    w.closeRequested = w.escapePressed = w.ctrlCPressed = w.sizeChanged = w.moved = 0;
    w.userSizing = w.restoring = w.dragging = w.cornerSizing = 0;
    w.scriptEnded = 0;
    w.grabX = w.grabY = w.startX = w.startY = 0;
    w.leftPressed = 0;
}

void ResetPlatformState() {
    ResetWindowState();
    WakeEvent.Reset();
    QuitRequest = 0;
    PaintPending = 0;
    ResizePending = 0;
    MouseMoved = 0;
    MouseMoveTime = 0;
    RequesterOpen = 0;
    LeftMouseQuits = 0;
    EscapeQuits = 0;
    CtrlCQuits = 1;
    CloseHandled = 0;
    Geometry.outerWidth = Geometry.outerHeight = 0;
    Geometry.borderWidth = Geometry.borderHeight = 0;
    Geometry.clientOffsetX = Geometry.clientOffsetY = 0;
    Geometry.windowX = Geometry.windowY = 0;
    Geometry.clientWidth = Geometry.clientHeight = 0;
    Geometry.minimised = 0;
    PointerX = PointerY = 0;
    WindowBorderless = WindowSizeable = WindowFixed = 0;
}

}  // namespace kal
