// RunScriptWith: the main thread's message loop around the script thread.
#include <atomic>
#include <new>
#include <thread>

#include "platform/event_queue.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/frame_handoff.h"
#include "platform/main_requests.h"
#include "platform/platform.h"
#include "platform/platform_state.h"
#include "platform/timer_service.h"
#include "platform/window_proc.h"

namespace kal {

namespace {

std::atomic<int> g_polledX{0}, g_polledY{0};
std::atomic<int> g_pollTimer{0};

// Timer thread, every 20 ms: a changed pointer position becomes a
// mouse-moved notice for the main thread.
void MousePoll() {
    int x = PointerX, y = PointerY;
    if (x == g_polledX && y == g_polledY) {
        SetTimerCountsForIdle(g_pollTimer, false);
        return;
    }
    g_polledX = x;
    g_polledY = y;
    PostMainTask([] {
        MouseMoveTime = ClockMicros();
        MouseMoved = 1;
    });
}

void ApplyQuitSwitches(const WindowState& ws) {
    if (((LeftButtonDown || ws.leftPressed) && LeftMouseQuits) || (ws.escapePressed && EscapeQuits) ||
        (ws.ctrlCPressed && CtrlCQuits) || (ws.closeRequested && !CloseHandled))
        RequestQuit();
}

}  // namespace

ErrorCode RunScriptWith(ScriptState* L, const ScriptBody& body) {
    Backend* b = TheBackend();
    WindowState& ws = DisplayWindowState;
    ws.scriptEnded = 0;
    g_polledX = PointerX.load();
    g_polledY = PointerY.load();
    int poll = AddTimer(20000, 20000, MousePoll, false);
    if (!poll) return kErrSetUpTimer;  // "Error setting up timer function!"
    g_pollTimer = poll;

    std::atomic<ErrorCode> result{kOk};
    SetMessageLoopActive(true);
    SetAttentionTarget(L);
    std::thread script;
    try {
        script = std::thread([&] {
            try {
                result = body(L);
            } catch (const std::bad_alloc&) {
                result = kErrOutOfMemory;
            }
            ws.scriptEnded = 1;
            b->PostWake();
        });
    } catch (...) {
        SetAttentionTarget(nullptr);
        SetMessageLoopActive(false);
        RemoveTimer(poll);
        return kErrSetUpThread;  // "Error setting up thread!"
    }

    while (!ws.scriptEnded) {
        InputEvent ev;
        b->WaitInput(ev);
        ws.closeRequested = ws.escapePressed = ws.sizeChanged = ws.moved = ws.leftPressed = 0;
        HandleWindowInput(ev, ws);
        while (b->PollInput(ev)) HandleWindowInput(ev, ws);
        // The batch's input becomes flags and records before the script
        // thread's requests are served: a request made after the script
        // saw input taken returns only once that input had its effect.
        ApplyQuitSwitches(ws);
        // The records carry the new size and position for the handlers.
        if (ws.sizeChanged) {
            QueueEvent(kEventSizeWindow, Geometry.clientWidth, Geometry.clientHeight, 0);
            ws.userSizing = 0;
            MarkResizePending();
        }
        if (ws.moved) QueueEvent(kEventMoveWindow, Geometry.windowX, Geometry.windowY, 0);
        // A virtual clock that skips ahead stops at the poll that will see
        // the pointer's move, so the move is told before later input.
        if (PointerX != g_polledX || PointerY != g_polledY) SetTimerCountsForIdle(poll, true);
        ServeMainRequests();
        ServeFrameHandoff();
        WakeEvent.Set();
    }

    script.join();
    SetAttentionTarget(nullptr);
    RemoveTimer(poll);
    SetMessageLoopActive(false);
    ServeMainRequests();
    ServeFrameHandoff();
    return result;
}

}  // namespace kal
