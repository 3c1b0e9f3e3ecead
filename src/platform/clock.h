// The player's one clock: a monotonic clock offset to wall time, so that
// time stamps read like microseconds since 1970-01-01 UTC but never jump.
//
// Under the headless backend the clock is virtual: it runs with real time
// and every wait on it (sleeps, frame limits, timers, idle waits) skips
// ahead instead of sleeping, so long waits take no real time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kal {

struct TimeValue {
    uint32_t seconds = 0;
    uint32_t micros = 0;  // 0..999999
};

// Records the clock base; virtualTime selects skipping waits.
void InitClock(bool virtualTime);
bool ClockIsVirtual();

// Current time in microseconds since 1970 (monotonic).
int64_t ClockMicros();
TimeValue GetClock();
TimeValue MicrosToTime(int64_t us);
int64_t TimeToMicros(const TimeValue& t);

// a = a - b with borrow; a = a + b with carry.
void SubTime(TimeValue& a, const TimeValue& b);
void AddTime(TimeValue& a, const TimeValue& b);

// Sleeps for us microseconds (virtual clock: skips ahead at once).
void ClockSleepMicros(int64_t us);
// Virtual clock only: moves the clock forward to at least `us`.
void ClockAdvanceTo(int64_t us);

// Waits on cv until pred() holds or the clock reaches deadline (in
// ClockMicros terms; a negative deadline waits without limit). Returns
// pred(). Under the virtual clock the wait wakes every few milliseconds of
// real time to notice skips made by other threads.
template <class Pred>
bool ClockWaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                    int64_t deadline, Pred pred) {
    while (!pred()) {
        if (deadline < 0 && !ClockIsVirtual()) {
            cv.wait(lock);
            continue;
        }
        int64_t left = deadline < 0 ? 5000 : deadline - ClockMicros();
        if (deadline >= 0 && left <= 0) return pred();
        if (ClockIsVirtual() && left > 2000) left = 2000;
        cv.wait_for(lock, std::chrono::microseconds(left));
    }
    return true;
}

}  // namespace kal
