// The script thread's wait for the main thread, and the abort check that
// waits inside the platform run after each wake-up.
#include <cstdio>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/platform_state.h"
#include "platform/timer_service.h"

namespace kal {

namespace {

std::atomic<AbortCheck> g_abortCheck{nullptr};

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

void SetAbortCheck(AbortCheck check) { g_abortCheck = check; }

int RunAbortCheck(ScriptState* L) {
    AbortCheck check = g_abortCheck;
    return check ? check(L) : QuitRequest.load();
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
