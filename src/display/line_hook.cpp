// The script thread's abort check before each line and after each wake-up.
#include "display/script_thread.h"

#include "display/display.h"
#include "platform/clock.h"
#include "platform/platform_state.h"
#include "vm/api.h"

namespace kal {

int LineHook(ScriptState* L) {
    if (PaintPending) {
        int64_t now = ClockMicros();
        if (now - LastRepaintTime >= 10000) {
            PaintPending = 0;
            RepaintDisplay();
            LastRepaintTime = now;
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

}  // namespace kal
