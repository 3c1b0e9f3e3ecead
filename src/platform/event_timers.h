// The platform side of the script's intervals and timeouts: one record per
// timer in creation order, each driving a timer of the timer service. A
// firing only marks its record (under the shared timer lock) and wakes the
// main loop; the script thread walks the marked records the next time it
// dispatches events, so several firings between two walks count once.
//
// Script thread, except the firing itself (timer thread).
#pragma once

#include "runtime/error_codes.h"

namespace kal {

enum class EventTimerKind { Interval = 0, Timeout = 1 };

// An interval fires at once and then every ms; a timeout once after ms.
// kErrOutOfMemory when the timer service cannot take it.
ErrorCode AddEventTimer(EventTimerKind kind, int id, int ms);
// Removes the first record of that kind and id (nothing when none).
void RemoveEventTimer(EventTimerKind kind, int id);
// The first interval with that id fires at once and then every ms; when
// its timer cannot be replaced the record goes and kErrOutOfMemory is returned.
ErrorCode ChangeEventInterval(int id, int ms);
// Removes every record (shutdown, a new machine).
void ClearEventTimers();
bool HasEventTimer(EventTimerKind kind, int id);

// The walk over fired timers: BeginFiredTimerWalk puts the cursor on the
// first record; NextFiredTimer visits records from the cursor on and
// reports the next one that fired since the last walk: a timeout record is
// removed then, an interval's mark is cleared. False when the cursor ran
// off the end. Removing the record under the cursor (a handler clearing
// its own timer) moves the cursor to its successor first.
struct FiredTimer {
    EventTimerKind kind = EventTimerKind::Interval;
    int id = 0;
};
void BeginFiredTimerWalk();
bool NextFiredTimer(FiredTimer* out);

}  // namespace kal
