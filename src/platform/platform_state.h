// Flags and values the main thread and the script thread share. Each is a
// single word written by one side and read by the other without a lock;
// a stale read only delays a reaction until the next wake-up.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/wake_event.h"

namespace kal {

struct ScriptState;

// Set by the main thread after every batch of input; the script thread
// sleeps on it whenever a command waits.
extern AutoResetEvent WakeEvent;

extern std::atomic<int> QuitRequest;    // the user asked to quit; never reset
extern std::atomic<int> PaintPending;   // the window needs a repaint
extern std::atomic<int> ResizePending;  // the user changed the window's size
extern std::atomic<int> MouseMoved;     // the pointer moved since the last look
extern std::atomic<int64_t> MouseMoveTime;  // clock micros of the last seen move
extern std::atomic<int> RequesterOpen;  // a modal requester is open

// Quit switches and the close-button handler switch (set by the script).
extern std::atomic<int> LeftMouseQuits;  // default 0
extern std::atomic<int> EscapeQuits;     // default 0
extern std::atomic<int> CtrlCQuits;      // default 1
extern std::atomic<int> CloseHandled;    // default 0

// Window geometry in display pixels, written by the main thread.
struct WindowGeometry {
    std::atomic<int> outerWidth{0}, outerHeight{0};
    std::atomic<int> borderWidth{0}, borderHeight{0};  // outer minus client
    std::atomic<int> clientOffsetX{0}, clientOffsetY{0};
    std::atomic<int> windowX{0}, windowY{0};  // the outer window's screen position
    std::atomic<int> clientWidth{0}, clientHeight{0};
    std::atomic<int> minimised{0};
};
extern WindowGeometry Geometry;

// How the display window was opened (drag and corner-resize rules).
extern std::atomic<int> WindowBorderless, WindowSizeable, WindowFixed;

// Pointer position relative to the display's client area (may lie outside).
extern std::atomic<int> PointerX, PointerY;

// Per-window bookkeeping of the window procedure (main thread only, except
// scriptEnded which the script thread sets).
struct WindowState {
    int closeRequested = 0;
    int escapePressed = 0;
    int ctrlCPressed = 0;
    int sizeChanged = 0;
    int moved = 0;
    int userSizing = 0;
    int restoring = 0;
    std::atomic<int> scriptEnded{0};
    int dragging = 0;
    int cornerSizing = 0;
    int grabX = 0, grabY = 0;
    int startX = 0, startY = 0;
    // The left button went down in this batch (a click whose release came
    // in the same batch still counts for the left-mouse quit).
    int leftPressed = 0;
};

// The three requests the script thread's line hook serves. Each sets its
// flag and then asks for attention, so that a script busy computing calls
// the hook at its next line. Any thread.
void RequestQuit();
void MarkPaintPending();
void MarkResizePending();
// Any of the three flags set.
bool HookWorkPending();

// How attention is asked for: the layer that runs the line hook installs a
// function (the machine's RaiseAttention); RunScript names the machine it
// runs, and asks at once when a request is already pending.
using AttentionFn = void (*)(ScriptState* L);
void SetAttentionHandler(AttentionFn fn);
// The machine a script runs on (null when none runs).
void SetAttentionTarget(ScriptState* L);

// Clock micros of the line hook's last repaint (it repaints at most every
// 10 ms); ResetRepaintTime notes now.
extern std::atomic<int64_t> LastRepaintTime;
void ResetRepaintTime();

// The display window's state (one display window per program).
extern WindowState DisplayWindowState;
void ResetWindowState();

// Sets every flag above back to its start value (used at start-up).
void ResetPlatformState();

}  // namespace kal
