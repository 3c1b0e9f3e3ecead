/*
 * Runs rounds of event delivery and the wait built on them. DispatchEvents calls its passes one
 * after another; an error or a label jump ends the round at once and leaves the later passes
 * undone. The passes share one delivered flag, raised just before a handler is called, so
 * WaitForEvents can tell a round that did something from an idle one, after which it sleeps.
 */
#include "events/event_dispatch.h"

#include <string>

#include "commands/args.h"
#include "events/buttons.h"
#include "events/event_handlers.h"
#include "events/handler_call.h"
#include "events/key_names.h"
#include "events/sound_event_link.h"
#include "events/timer_functions.h"
#include "platform/clock.h"
#include "platform/event_queue.h"
#include "platform/platform.h"
#include "platform/platform_state.h"
#include "runtime/attributes.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

SoundEventSource g_soundSource = nullptr;

bool AnySoundHandler() {
    return IsSet(EventHandler(HandlerName::OnSampleLoop)) || IsSet(EventHandler(HandlerName::OnSampleEnd)) ||
           IsSet(EventHandler(HandlerName::OnMusicEnd));
}

// With no sound handler set it returns before asking the source, so nothing is taken from it. With
// at least one set, events are read until none is left or a handler fails.
ErrorCode DispatchSoundEvents(ScriptState* L, bool* delivered) {
    if (!AnySoundHandler()) return kOk;
    QueuedSoundEvent ev;
    while (NextQueuedSoundEvent(&ev)) {
        HandlerName name = ev.kind == kSoundSampleLoop ? HandlerName::OnSampleLoop
                           : ev.kind == kSoundSampleEnd ? HandlerName::OnSampleEnd
                                                        : HandlerName::OnMusicEnd;
        // Looked up anew for each event, because a handler called earlier in this loop may have
        // installed or removed handlers.
        const HandlerRef& handler = EventHandler(name);
        if (!IsSet(handler)) continue;  // no handler: the event is dropped
        HandlerMessage m(name == HandlerName::OnSampleLoop  ? "OnSampleLoop"
                         : name == HandlerName::OnSampleEnd ? "OnSampleEnd"
                                                            : "OnMusicEnd");
        m.Number("id", ev.id);
        if (name != HandlerName::OnMusicEnd) m.Number("time", ev.time).Number("starts", ev.starts);
        *delivered = true;
        if (ErrorCode e = CallHandler(L, handler, m)) return e;
    }
    return kOk;
}

ErrorCode DispatchPointerMove(ScriptState* L, bool* delivered) {
    const HandlerRef& handler = EventHandler(HandlerName::OnMouseMove);
    if (!MouseMoved || !IsSet(handler)) return kOk;
    // Cleared before the position is read, so a move flagged from here on is not wiped. The age
    // below is in microseconds and the timeout in milliseconds: 500 allows 500,000. The 64-bit
    // cast keeps a large timeout from overflowing the product.
    MouseMoved = 0;
    // A move older than the event timeout is stale.
    if (ClockMicros() - MouseMoveTime > static_cast<int64_t>(EventTimeout()) * 1000) return kOk;
    *delivered = true;
    return CallHandler(L, handler, HandlerMessage("OnMouseMove").Number("x", PointerX).Number("y", PointerY));
}

// The label pass: the oldest record that jumps wins; it and everything
// older go.
bool LabelPass(ScriptState* L, const LabelJumpOrigin& origin) {
    if (LabelEvents().records.empty() || !origin.mainBlock) return false;
    EventRecord r;
    for (int i = 0; PeekEvent(i, &r); ++i) {
        if (!LabelForRecord(L, origin, r)) continue;
        // Only this thread removes records, so the first i + 1 are these.
        DropEvents(i);
        return true;
    }
    return false;
}

struct WindowHandler {
    int type;
    HandlerName name;
    const char* action;
};
// Window changes whose message holds nothing but the action; moves and sizes carry numbers and
// have their own cases in DeliverRecord.
constexpr WindowHandler kWindowHandlers[] = {
    {kEventInactiveWindow, HandlerName::InactiveWindow, "InactiveWindow"},
    {kEventCloseWindow, HandlerName::CloseWindow, "CloseWindow"},
    {kEventActiveWindow, HandlerName::ActiveWindow, "ActiveWindow"},
    {kEventHideWindow, HandlerName::HideWindow, "HideWindow"},
    {kEventShowWindow, HandlerName::ShowWindow, "ShowWindow"},
};

// The record has already left the queue, so without a handler it is gone and delivered stays as it
// was. For a key, a is nonzero on a press and c is the key code.
ErrorCode DeliverRecord(ScriptState* L, const EventRecord& r, bool* delivered) {
    switch (r.type) {
        case kEventLeftButton:
        case kEventRightButton: return DeliverMouseButton(L, ButtonPicture(), r, delivered);
        case kEventKey: {
            const HandlerRef& h = EventHandler(r.a ? HandlerName::OnKeyDown : HandlerName::OnKeyUp);
            if (!IsSet(h)) return kOk;
            // The message stores only a pointer to this text, so the string has to live until
            // CallHandler returns.
            std::string key = KeyMessageText(r.c);
            *delivered = true;
            return CallHandler(L, h, HandlerMessage(r.a ? "OnKeyDown" : "OnKeyUp").Text("key", key.data(), key.size()));
        }
        case kEventMoveWindow: {
            const HandlerRef& h = EventHandler(HandlerName::MoveWindow);
            if (!IsSet(h)) return kOk;
            *delivered = true;
            return CallHandler(L, h, HandlerMessage("MoveWindow").Number("x", r.a).Number("y", r.b));
        }
        case kEventSizeWindow: {
            const HandlerRef& h = EventHandler(HandlerName::SizeWindow);
            if (!IsSet(h)) return kOk;
            *delivered = true;
            return CallHandler(L, h, HandlerMessage("SizeWindow").Number("width", r.a).Number("height", r.b));
        }
        default: break;
    }
    for (const WindowHandler& w : kWindowHandlers) {
        if (w.type != r.type) continue;
        const HandlerRef& h = EventHandler(w.name);
        if (!IsSet(h)) return kOk;
        *delivered = true;
        return CallHandler(L, h, HandlerMessage(w.action));
    }
    return kOk;
}

// The callback pass: every queued record in turn, the queue unlocked while
// a handler runs (new input keeps arriving and is taken in the same pass).
ErrorCode CallbackPass(ScriptState* L, bool* delivered) {
    EventRecord r;
    // An error stops the loop with the younger records still queued for a later round.
    while (TakeOldestEvent(&r))
        if (ErrorCode e = DeliverRecord(L, r, delivered)) return e;
    return kOk;
}

// An error counts as delivered even if no handler ran; otherwise WaitForEvents would go to sleep
// instead of returning it.
DispatchResult Result(ErrorCode code, bool delivered) { return DispatchResult{code, delivered || code != 0}; }

}  // namespace

void SetSoundEventSource(SoundEventSource source) { g_soundSource = source; }

bool NextQueuedSoundEvent(QueuedSoundEvent* out) { return g_soundSource && g_soundSource(out); }

DispatchResult DispatchEvents(ScriptState* L, const LabelJumpOrigin& origin, bool inWhileMouseOn) {
    bool delivered = false;
    if (ErrorCode e = DispatchTimers(L, &delivered)) return Result(e, delivered);
    if (ErrorCode e = DispatchSoundEvents(L, &delivered)) return Result(e, delivered);
    if (ErrorCode e = DispatchPointerMove(L, &delivered)) return Result(e, delivered);
    // Pruning comes after the passes above, so time spent in their handlers counts toward the age
    // of waiting records.
    PruneEvents(EventTimeout(), ClockMicros());
    if (LabelPass(L, origin)) return Result(ResultGosub, true);
    if (ErrorCode e = CallbackPass(L, &delivered)) return Result(e, delivered);
    // Read once, after the handlers have run, so the label buttons and the hover pass work on the
    // same position.
    const int x = PointerX, y = PointerY;
    if (!inWhileMouseOn && LabelForPointer(L, origin, x, y)) return Result(ResultGosub, true);
    if (!ButtonPicture()) return Result(kOk, delivered);
    return Result(HoverPass(L, x, y, &delivered), delivered);
}

int WaitForEvents(ScriptState* L) {
    if (Errors.callbackDepth > 0) return kErrWrongUsage;  // a handler may not wait for events
    const LabelJumpOrigin origin = CurrentLabelOrigin(L);
    for (;;) {
        DispatchResult r = DispatchEvents(L, origin, false);
        if (r.delivered) return r.code;
        WaitForWake(L);
        if (RunAbortCheck(L)) return 0;
    }
}

int CmdWaitEvent(ScriptState* L) {
    CheckArgs(L, 0, 0);
    return WaitForEvents(L);
}

}  // namespace kal
