// The event library's input queries, its waiting commands and the quit
// switches. Every wait keeps the quit protocol: it sleeps until the next
// batch of input, runs the abort check, and returns 0 when the user quits.
#include <atomic>

#include "commands/args.h"
#include "display/display.h"
#include "events/event_commands.h"
#include "events/event_dispatch.h"
#include "events/key_names.h"
#include "events/label_events.h"
#include "platform/backend.h"
#include "platform/controllers.h"
#include "platform/event_queue.h"
#include "platform/main_requests.h"
#include "platform/platform.h"
#include "platform/platform_state.h"
#include "runtime/attributes.h"

namespace kal {

namespace {

std::atomic<bool> g_controllersAsked{false};

// Waits until done() holds; false when a quit ended the wait.
template <class Done>
bool WaitUntil(ScriptState* L, Done done) {
    while (!done()) {
        WaitForWake(L);
        if (RunAbortCheck(L)) return false;
    }
    return true;
}

// Follows one key or mouse button through a press and a release: from the
// records queued since the watch began (a press and release within one
// batch are both seen) and from its state (records the full queue
// dropped). Stages: released (wait for a press), pressed (wait for the
// release), done.
class PressWatch {
public:
    enum Stage { kWaitRelease, kWaitPress, kWaitReleaseAgain, kDone };

    PressWatch(int recordType, int code, Stage start) : type_(recordType), code_(code), stage_(start) {
        seen_ = QueuedEventCount();
    }

    // The state (down or not) now; true when the watch is done.
    bool Step(bool downNow) {
        EventRecord r;
        while (stage_ != kDone && PeekEvent(seen_, &r)) {
            ++seen_;
            if (r.type != type_) continue;
            if (type_ == kEventKey) {
                if (r.c == code_) Advance(r.a == 1);
            } else {
                Advance(r.c == 1);
            }
        }
        if (stage_ != kDone) Advance(downNow);
        return stage_ == kDone;
    }

private:
    void Advance(bool down) {
        if (stage_ == kWaitPress && down) stage_ = kWaitReleaseAgain;
        else if ((stage_ == kWaitRelease || stage_ == kWaitReleaseAgain) && !down)
            stage_ = stage_ == kWaitRelease ? kWaitPress : kDone;
    }

    int type_;
    int code_;
    Stage stage_;
    int seen_;
};

int KeyCodeArg(ScriptState* L, int n) {
    const char* name = CheckString(L, n);
    return KeyCodeFromName(name);
}

int WaitForClick(ScriptState* L, int recordType, const std::atomic<int>& down) {
    PressWatch watch(recordType, 0, PressWatch::kWaitPress);
    if (WaitUntil(L, [&] { return watch.Step(down != 0); })) DropEvents(-1);
    return 0;
}

int WaitWhileDown(ScriptState* L, const std::atomic<int>& down) {
    WaitUntil(L, [&] { return down == 0; });
    return 0;
}

int PushFlag(ScriptState* L, bool on) {
    PushNumber(L, on ? 1 : 0);
    return 1;
}

int QuitSwitch(ScriptState* L, int attribute) {
    CheckArgs(L, 1, 1);
    SetDisplayAttribute(attribute, CheckNumber(L, 1) != 0);
    return 0;
}

// The first controller query starts the window system's controller
// support (until then it costs nothing).
void AskForControllers() {
    if (g_controllersAsked.exchange(true)) return;
    RunOnMain([] { TheBackend()->StartControllers(); });
}

int PortArg(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int port = CheckInteger(L, 1);
    AskForControllers();
    return port;
}

}  // namespace

void ResetInputCommands() { g_controllersAsked = false; }

int CmdWaitKeyDown(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int code = KeyCodeArg(L, 1);
    if (code < 0) return kErrWrongUsage;
    PressWatch watch(kEventKey, code, IsKeyCodeDown(code) ? PressWatch::kWaitRelease : PressWatch::kWaitPress);
    if (WaitUntil(L, [&] { return watch.Step(IsKeyCodeDown(code)); })) DropEvents(-1);
    return 0;
}

int CmdIsKeyDown(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int code = KeyCodeArg(L, 1);
    if (code < 0) return kErrWrongUsage;
    return PushFlag(L, IsKeyCodeDown(code));
}

int CmdWhileKeyDown(ScriptState* L) {
    CheckArgs(L, 0, 0);
    int code = LabelEvents().lastKeyCode;
    if (code >= 0) WaitUntil(L, [code] { return !IsKeyCodeDown(code); });
    return 0;
}

int CmdWaitLeftMouse(ScriptState* L) {
    CheckArgs(L, 0, 0);
    return WaitForClick(L, kEventLeftButton, LeftButtonDown);
}

int CmdWaitRightMouse(ScriptState* L) {
    CheckArgs(L, 0, 0);
    return WaitForClick(L, kEventRightButton, RightButtonDown);
}

int CmdWhileMouseDown(ScriptState* L) {
    CheckArgs(L, 0, 0);
    return WaitWhileDown(L, LeftButtonDown);
}

int CmdWhileRightMouseDown(ScriptState* L) {
    CheckArgs(L, 0, 0);
    return WaitWhileDown(L, RightButtonDown);
}

int CmdIsLeftMouse(ScriptState* L) {
    CheckArgs(L, 0, 0);
    return PushFlag(L, LeftButtonDown != 0);
}

int CmdIsRightMouse(ScriptState* L) {
    CheckArgs(L, 0, 0);
    return PushFlag(L, RightButtonDown != 0);
}

int CmdMouseX(ScriptState* L) {
    CheckArgs(L, 0, 0);
    PushNumber(L, PointerX);
    return 1;
}

int CmdMouseY(ScriptState* L) {
    CheckArgs(L, 0, 0);
    PushNumber(L, PointerY);
    return 1;
}

int CmdWhileMouseOn(ScriptState* L) {
    CheckArgs(L, 0, 0);
    const LabelJumpOrigin origin = CurrentLabelOrigin(L);
    for (;;) {
        // BreakWhileMouseOn (from a handler, too) forgets the button.
        WatchedButton& w = LabelEvents().watched;
        const int x = PointerX, y = PointerY;
        if (!w.set) return 0;
        if (x < w.x1 || x > w.x2 || y < w.y1 || y > w.y2) {
            w.set = false;
            return 0;
        }
        DispatchResult r = DispatchEvents(L, origin, true);
        // A label jump from inside runs this command again once the
        // label's code returns.
        if (r.code == ResultGosub) return ResultGosubRepeat;
        if (r.code) return r.code;
        WaitForWake(L);
        if (RunAbortCheck(L)) return 0;
    }
}

int CmdBreakWhileMouseOn(ScriptState* L) {
    CheckArgs(L, 0, 0);
    LabelEvents().watched.set = false;
    return 0;
}

int CmdLeftMouseQuit(ScriptState* L) { return QuitSwitch(L, 19); }
int CmdEscapeQuit(ScriptState* L) { return QuitSwitch(L, 20); }
int CmdCtrlCQuit(ScriptState* L) { return QuitSwitch(L, 18); }

int CmdFreeEventCache(ScriptState* L) {
    CheckArgs(L, 0, 0);
    DropEvents(-1);
    return 0;
}

int CmdSetEventTimeout(ScriptState* L) {
    CheckArgs(L, 1, 1);
    SetAttributes(L, {{kAttrEventTimeout, CheckInteger(L, 1)}});
    return 0;
}

int CmdGetEventCode(ScriptState* L) {
    CheckArgs(L, 0, 0);
    PushNumber(L, LabelEvents().eventCode);
    return 1;
}

int CmdJoyDir(ScriptState* L) {
    PushNumber(L, JoyDirectionOf(PortArg(L)));
    return 1;
}

int CmdJoyFire(ScriptState* L) {
    PushNumber(L, JoyFireOf(PortArg(L)));
    return 1;
}

}  // namespace kal
