// The script thread's abort check and its wait for the main thread.
#include <cstdio>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/platform_state.h"
#include "platform/timer_service.h"
#include "vm/api.h"

namespace kal {

namespace {

std::atomic<int64_t> g_lastRepaint{0};

// Under the virtual clock nothing needs real time to pass: when the
// script waits, the clock skips to the next timer or scripted input.
int64_t NextIdleEvent() {
    int64_t timer = NextIdleDeadline();
    int64_t input = TheBackend()->NextInjectedInput();
    if (timer < 0) return input;
    if (input < 0) return timer;
    return timer < input ? timer : input;
}

}  // namespace

void ResetRepaintTime() { g_lastRepaint = ClockMicros(); }

int LineHook(ScriptState* L) {
    if (PaintPending) {
        int64_t now = ClockMicros();
        if (now - g_lastRepaint >= 10000) {
            PaintPending = 0;
            RepaintDisplay();
            g_lastRepaint = now;
        }
    }
    if (ResizePending) {
        ResizeDisplay(L, Geometry.clientWidth, Geometry.clientHeight, false, 0);
        ResizePending = 0;
    }
    int quit = QuitRequest;
    if (quit) RequestAbort(L);
    if (HookWorkPending()) {
        // A paint held back by the 10 ms rule keeps the hook running per line.
        RaiseAttention(L);
    } else {
        // All served: quiet again, unless a request came in meanwhile (it
        // may have found attention still raised and left it so).
        LowerAttention(L);
        if (HookWorkPending()) RaiseAttention(L);
    }
    return quit;
}

void PlayerLineHook(ScriptState* L, int) { LineHook(L); }

void InstallPlayerLineHook(ScriptState* L) {
    SetAttentionHandler(RaiseAttention);
    SetLineHook(L, PlayerLineHook, LineEvents::OnAttention);
}

void WaitForWake(ScriptState*) {
    if (!ClockIsVirtual()) {
        WakeEvent.Wait();
        return;
    }
    for (;;) {
        int64_t next = NextIdleEvent();
        if (next > 0 && !WakeEvent.IsSet()) {
            ClockAdvanceTo(next);
            // The timer thread need not wait for its next look at the clock.
            NudgeTimerService();
        }
        // Give the main thread a moment of real time to deliver.
        if (WakeEvent.WaitUntil(ClockMicros() + 250000)) return;
        if (NextIdleEvent() < 0 && !WakeEvent.IsSet()) {
            std::fprintf(stderr, "The script waits for input that the event script does not give; "
                                 "ending it\n");
            RequestQuit();
            return;
        }
    }
}

}  // namespace kal
