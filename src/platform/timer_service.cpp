/*
 * Keeps a list of timers and runs their callbacks on one thread that sleeps until the earliest
 * deadline. One mutex guards the list and the service's flags; it is released while a callback
 * runs, so callbacks may add and remove timers themselves. Changes to the list are followed by a
 * notify on cv, which makes the thread work out its deadline again, while fired tells a waiting
 * RemoveTimer that a callback has ended. The service must be started before AddTimer accepts
 * anything.
 */
#include "platform/timer_service.h"

#include <condition_variable>
#include <list>
#include <thread>

#include "platform/clock.h"

namespace kal {

namespace {

struct Timer {
    int id;
    int64_t deadline;
    int64_t period;
    std::function<void()> callback;
    bool countsForIdle;
};

struct Service {
    std::mutex mutex;
    std::condition_variable cv;
    std::list<Timer> timers;
    std::thread thread;
    bool running = false;
    bool stopping = false;
    // Ids start at 1 because 0 has two other meanings: AddTimer failed, and, in firing, no
    // callback is running.
    int nextId = 1;
    int firing = 0;  // id of the timer whose callback runs now
    std::condition_variable fired;
};

Service g_service;
std::mutex g_sharedTimerLock;

int64_t EarliestLocked() {
    int64_t best = -1;
    for (const Timer& t : g_service.timers)
        if (best < 0 || t.deadline < best) best = t.deadline;
    return best;
}

void ServiceLoop() {
    std::unique_lock<std::mutex> lock(g_service.mutex);
    while (!g_service.stopping) {
        int64_t deadline = EarliestLocked();
        bool changed = false;
        // The wait also ends when the earliest deadline is no longer the one it was started with.
        // If the thread waits for 500000 and a timer for 300000 is added, the next round waits for
        // 300000.
        ClockWaitUntil(lock, g_service.cv, deadline, [&] {
            if (g_service.stopping) return true;
            int64_t d = EarliestLocked();
            if (d != deadline) changed = true;
            return changed || (d >= 0 && ClockMicros() >= d);
        });
        if (g_service.stopping) break;
        int64_t now = ClockMicros();
        for (auto it = g_service.timers.begin(); it != g_service.timers.end();) {
            if (it->deadline > now) { ++it; continue; }
            // The callback is copied because the list entry may be gone by the time it runs: a
            // one-shot timer is erased just below, and RemoveTimer can erase a periodic one while
            // the mutex is free.
            std::function<void()> callback = it->callback;
            g_service.firing = it->id;
            if (it->period > 0) {
                // The next period counts from now, not from the missed deadline, so a late timer
                // does not fire in a burst to catch up. With period 20000, deadline 100000 and now
                // 105000, the next deadline is 125000.
                it->deadline = now + it->period;
                ++it;
            } else {
                it = g_service.timers.erase(it);
            }
            lock.unlock();
            callback();
            lock.lock();
            g_service.firing = 0;
            g_service.fired.notify_all();
            if (g_service.stopping) break;
            // The list may have changed while unlocked; start over.
            it = g_service.timers.begin();
            now = ClockMicros();
        }
    }
}

}  // namespace

ErrorCode StartTimerService() {
    std::lock_guard<std::mutex> guard(g_service.mutex);
    if (g_service.running) return kOk;
    g_service.stopping = false;
    try {
        // The new thread needs the mutex held here before it can enter its loop, so running is
        // already set by then.
        g_service.thread = std::thread(ServiceLoop);
    } catch (...) {
        return kErrOutOfMemory;
    }
    g_service.running = true;
    return kOk;
}

void StopTimerService() {
    {
        std::lock_guard<std::mutex> guard(g_service.mutex);
        if (!g_service.running) return;
        g_service.stopping = true;
    }
    g_service.cv.notify_all();
    // The join happens with the mutex released, since the loop must take it again to see stopping
    // and leave. Call this from a thread other than the timer thread, which cannot join itself.
    g_service.thread.join();
    std::lock_guard<std::mutex> guard(g_service.mutex);
    g_service.timers.clear();
    g_service.running = false;
}

int AddTimer(int64_t delayMicros, int64_t periodMicros, std::function<void()> callback,
             bool countsForIdle) {
    int id;
    {
        std::lock_guard<std::mutex> guard(g_service.mutex);
        if (!g_service.running) return 0;
        id = g_service.nextId++;
        if (g_service.nextId <= 0) g_service.nextId = 1;
        if (delayMicros < 0) delayMicros = 0;
        g_service.timers.push_back(Timer{id, ClockMicros() + delayMicros, periodMicros,
                                         std::move(callback), countsForIdle});
    }
    g_service.cv.notify_all();
    return id;
}

void RemoveTimer(int id) {
    if (id <= 0) return;
    std::unique_lock<std::mutex> lock(g_service.mutex);
    g_service.timers.remove_if([id](const Timer& t) { return t.id == id; });
    // A callback that removes its own timer runs on the timer thread and would wait for itself
    // here, so that thread skips the wait. Any other caller must not hold a lock the callback
    // needs, or neither would proceed.
    if (std::this_thread::get_id() != g_service.thread.get_id())
        g_service.fired.wait(lock, [id] { return g_service.firing != id; });
    lock.unlock();
    g_service.cv.notify_all();
}

// Taking the mutex for a moment keeps the notify from falling between the timer thread's look at
// the clock and its going to sleep, where it would be lost.
void NudgeTimerService() {
    { std::lock_guard<std::mutex> guard(g_service.mutex); }
    g_service.cv.notify_all();
}

void SetTimerCountsForIdle(int id, bool countsForIdle) {
    std::lock_guard<std::mutex> guard(g_service.mutex);
    for (Timer& t : g_service.timers)
        if (t.id == id) t.countsForIdle = countsForIdle;
}

int64_t NextIdleDeadline() {
    std::lock_guard<std::mutex> guard(g_service.mutex);
    int64_t best = -1;
    for (const Timer& t : g_service.timers)
        if (t.countsForIdle && (best < 0 || t.deadline < best)) best = t.deadline;
    return best;
}

std::mutex& SharedTimerLock() { return g_sharedTimerLock; }

}  // namespace kal
