/*
 * Keeps one script function per interval or timeout id, paired with a platform timer of the same
 * kind and id. The Set commands add both halves, Clear removes both, and DispatchTimers walks the
 * fired timers and calls the matching functions. Intervals and timeouts live in separate lists, so
 * the same id may be used once in each. Each entry holds a handler reference that has to be
 * released when the entry goes, unless ClearTimerFunctions is told not to.
 */
#include "events/timer_functions.h"

#include <algorithm>
#include <vector>

#include "commands/args.h"
#include "events/handler_call.h"
#include "platform/event_timers.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

struct TimerFunction {
    int id;
    HandlerRef function;
};

std::vector<TimerFunction> g_intervals;
std::vector<TimerFunction> g_timeouts;

std::vector<TimerFunction>& ListOf(EventTimerKind kind) {
    return kind == EventTimerKind::Interval ? g_intervals : g_timeouts;
}

// Returns the list's end when the id is absent. Adding or erasing entries makes the iterator
// invalid.
std::vector<TimerFunction>::iterator Find(std::vector<TimerFunction>& list, int id) {
    return std::find_if(list.begin(), list.end(), [id](const TimerFunction& f) { return f.id == id; });
}

// Unlinks the function, releases it and removes its platform timer; false
// when there is none with that id.
bool Clear(ScriptState* L, EventTimerKind kind, int id) {
    std::vector<TimerFunction>& list = ListOf(kind);
    auto it = Find(list, id);
    if (it == list.end()) return false;
    // Copied out first, because erase invalidates the iterator.
    HandlerRef function = it->function;
    list.erase(it);
    ReleaseHandler(L, function);
    RemoveEventTimer(kind, id);
    return true;
}

// The arguments are checked before anything is changed, so a refused call leaves an existing timer
// of that id in place.
int SetTimer(ScriptState* L, EventTimerKind kind) {
    CheckArgs(L, 3, 3);
    int id = CheckInteger(L, 1);
    int ms = CheckInteger(L, 3);
    if (id <= 0) return kErrObjectIdNotPositive;  // "Please use only positive integers for your objects!"
    if (ms <= 0) return kErrWrongUsage;
    CheckFunction(L, 2);
    // Setting an id that is in use replaces it; the false result for a new id does not matter.
    Clear(L, kind, id);
    ListOf(kind).push_back(TimerFunction{id, KeepHandlerAt(L, 2)});
    // If the platform timer cannot be made, the entry just added is taken out again, so no
    // function is left without a timer.
    if (ErrorCode e = AddEventTimer(kind, id, ms)) {
        Clear(L, kind, id);
        return e;
    }
    return 0;
}

ErrorCode NotFound(EventTimerKind kind, int id) {
    return NotFoundError(kind == EventTimerKind::Interval ? kErrIntervalNotFound  // "Could not find interval function %ld!"
                                                          : kErrTimeoutNotFound,  // "Could not find timeout function %ld!"
                         id);
}

ErrorCode CallInterval(ScriptState* L, int id, bool* delivered) {
    auto it = Find(g_intervals, id);
    if (it == g_intervals.end()) {
        // A firing without a function is no error: the id is noted, *delivered is untouched and
        // the walk goes on.
        SetErrorArgNumber(id);
        return kOk;
    }
    // The called function may clear or set intervals and so move the list's entries; the copy does
    // not depend on them.
    HandlerRef function = it->function;
    *delivered = true;
    return CallHandler(L, function, HandlerMessage("Interval").Number("id", id));
}

ErrorCode CallTimeout(ScriptState* L, int id, bool* delivered) {
    auto it = Find(g_timeouts, id);
    if (it == g_timeouts.end()) {
        SetErrorArgNumber(id);
        return kOk;
    }
    // Gone before it runs: the function may set a new timeout of its id.
    HandlerRef function = it->function;
    g_timeouts.erase(it);
    *delivered = true;
    ErrorCode e = CallHandler(L, function, HandlerMessage("Timeout").Number("id", id));
    // The entry has left the list, so this is the one place that still holds the reference; it is
    // released whether or not the call failed.
    ReleaseHandler(L, function);
    return e;
}

}  // namespace

ErrorCode DispatchTimers(ScriptState* L, bool* delivered) {
    BeginFiredTimerWalk();
    FiredTimer t;
    while (NextFiredTimer(&t)) {
        ErrorCode e = t.kind == EventTimerKind::Interval ? CallInterval(L, t.id, delivered)
                                                         : CallTimeout(L, t.id, delivered);
        // An error ends the walk here, and the timers after this one are not handled by this call.
        if (e) return e;
    }
    return kOk;
}

void ClearTimerFunctions(ScriptState* L, bool release) {
    ClearEventTimers();
    for (auto* list : {&g_intervals, &g_timeouts}) {
        // Without release the references are simply dropped with the list.
        if (release)
            for (TimerFunction& f : *list) ReleaseHandler(L, f.function);
        list->clear();
    }
}

int CmdSetInterval(ScriptState* L) { return SetTimer(L, EventTimerKind::Interval); }
int CmdSetTimeout(ScriptState* L) { return SetTimer(L, EventTimerKind::Timeout); }

int CmdClearInterval(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int id = CheckInteger(L, 1);
    return Clear(L, EventTimerKind::Interval, id) ? 0 : NotFound(EventTimerKind::Interval, id);
}

int CmdClearTimeout(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int id = CheckInteger(L, 1);
    return Clear(L, EventTimerKind::Timeout, id) ? 0 : NotFound(EventTimerKind::Timeout, id);
}

int CmdChangeInterval(ScriptState* L) {
    CheckArgs(L, 2, 2);
    int id = CheckInteger(L, 1);
    int ms = CheckInteger(L, 2);
    // Looked up before ms is checked, so an unknown id is reported as not found even when ms is
    // also wrong.
    if (Find(g_intervals, id) == g_intervals.end()) return NotFound(EventTimerKind::Interval, id);
    if (ms <= 0) return kErrWrongUsage;
    ErrorCode e = ChangeEventInterval(id, ms);
    // The platform timer could not be replaced and went: so goes the function.
    if (e) Clear(L, EventTimerKind::Interval, id);
    return e;
}

}  // namespace kal
