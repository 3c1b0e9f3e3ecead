/*
 * Makes time stamps by adding the steady clock's progress to a wall time read once, plus a skip
 * that waits on the virtual clock increase. Since each reading includes the skip, a virtual sleep
 * on one thread moves the time the others read. The remaining functions convert and add such
 * stamps.
 */
#include "platform/clock.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace kal {

namespace {

using Steady = std::chrono::steady_clock;

std::atomic<bool> g_virtual{false};
std::atomic<int64_t> g_skip{0};
int64_t g_wallBase = 0;
Steady::time_point g_steadyBase;
std::once_flag g_defaultInit;

// Whichever caller comes first, on any thread, records both bases together; later calls leave them
// alone.
void EnsureInit() {
    std::call_once(g_defaultInit, [] {
        if (g_wallBase == 0) {
            g_steadyBase = Steady::now();
            g_wallBase = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        }
    });
}

}  // namespace

void InitClock(bool virtualTime) {
    EnsureInit();
    g_virtual.store(virtualTime);
}

bool ClockIsVirtual() { return g_virtual.load(std::memory_order_relaxed); }

int64_t ClockMicros() {
    EnsureInit();
    int64_t elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - g_steadyBase).count();
    return g_wallBase + elapsed + g_skip.load(std::memory_order_acquire);
}

TimeValue MicrosToTime(int64_t us) {
    if (us < 0) us = 0;
    return TimeValue{static_cast<uint32_t>(us / 1000000), static_cast<uint32_t>(us % 1000000)};
}

int64_t TimeToMicros(const TimeValue& t) {
    // Widening before the multiplication matters: in 32 bits the product would overflow beyond
    // 4294 seconds.
    return static_cast<int64_t>(t.seconds) * 1000000 + t.micros;
}

TimeValue GetClock() { return MicrosToTime(ClockMicros()); }

// Taking 3 s 700000 from 5 s 200000 borrows a second and leaves 1 s 500000. b must not be later
// than a, or the unsigned seconds wrap.
void SubTime(TimeValue& a, const TimeValue& b) {
    if (a.micros < b.micros) {
        a.seconds = a.seconds - b.seconds - 1;
        a.micros = a.micros + 1000000 - b.micros;
    } else {
        a.seconds -= b.seconds;
        a.micros -= b.micros;
    }
}

void AddTime(TimeValue& a, const TimeValue& b) {
    a.seconds += b.seconds;
    a.micros += b.micros;
    // One carry is enough, as two valid micros add up to at most 1999998.
    if (a.micros > 999999) {
        a.micros -= 1000000;
        a.seconds += 1;
    }
}

void ClockSleepMicros(int64_t us) {
    if (us <= 0) return;
    if (ClockIsVirtual()) {
        g_skip.fetch_add(us, std::memory_order_acq_rel);
        return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}

void ClockAdvanceTo(int64_t us) {
    if (!ClockIsVirtual()) return;
    // Reading the clock and adding the difference must be one step. Otherwise two threads moving
    // it from 100 to 150 could each add 50 and land on 200.
    static std::mutex advance;
    std::lock_guard<std::mutex> guard(advance);
    int64_t now = ClockMicros();
    if (us > now) g_skip.fetch_add(us - now, std::memory_order_acq_rel);
}

}  // namespace kal
