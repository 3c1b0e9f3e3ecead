// One thread that fires timers on the player's clock: the one-shot timers
// of waits, the interval and timeout timers, and the 20 ms mouse poll.
// Callbacks run on the timer thread; they only set flags and wake threads.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "runtime/error_codes.h"

namespace kal {

ErrorCode StartTimerService();
// Stops the thread and deletes every timer.
void StopTimerService();

// Adds a timer that first fires after delayMicros and then every
// periodMicros (0 = once). countsForIdle: whether an idle virtual clock may
// skip ahead to this timer (the mouse poll does not). Returns its id, or 0
// when the service is not running.
int AddTimer(int64_t delayMicros, int64_t periodMicros, std::function<void()> callback,
             bool countsForIdle = true);
// Removes a timer; after return its callback is not running and never runs.
void RemoveTimer(int id);
// Makes the timer thread look at the clock now (after a virtual-clock skip).
void NudgeTimerService();
// Changes whether the timer counts for idle (the headless audio device's
// period timer does only while something plays).
void SetTimerCountsForIdle(int id, bool countsForIdle);
// Earliest deadline among timers that count for idle, or -1.
int64_t NextIdleDeadline();

// The lock that guards the interval and timeout records of the events
// library (their "fired" marks are set from timer callbacks).
std::mutex& SharedTimerLock();

}  // namespace kal
