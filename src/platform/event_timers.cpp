#include "platform/event_timers.h"

#include <list>
#include <mutex>

#include "platform/backend.h"
#include "platform/timer_service.h"

namespace kal {

namespace {

struct Record {
    EventTimerKind kind;
    int id;
    bool fired = false;  // under the shared timer lock
    int serviceTimer = 0;
};

// Guarded by SharedTimerLock(); the records' addresses stay put, so a
// firing can mark its own record.
std::list<Record> g_records;
std::list<Record>::iterator g_cursor = g_records.end();

std::list<Record>::iterator FindLocked(EventTimerKind kind, int id) {
    for (auto it = g_records.begin(); it != g_records.end(); ++it)
        if (it->kind == kind && it->id == id) return it;
    return g_records.end();
}

// An interval's first firing is at once: the record is marked here, on
// the script thread, so that the very next dispatch sees it whatever the
// timer thread is doing; its timer then fires after every period.
int StartServiceTimer(Record* r, int ms) {
    int64_t period = static_cast<int64_t>(ms) * 1000;
    bool interval = r->kind == EventTimerKind::Interval;
    if (interval) {
        std::lock_guard<std::mutex> guard(SharedTimerLock());
        r->fired = true;
    }
    return AddTimer(period, interval ? period : 0, [r] {
        {
            std::lock_guard<std::mutex> guard(SharedTimerLock());
            r->fired = true;
        }
        if (Backend* b = TheBackend()) b->PostWake();
    });
}

// Takes the records out of the list under the lock; their timers are
// stopped and the records freed afterwards, without the lock (a firing
// that runs meanwhile takes it to mark its record).
void Discard(std::list<Record>& gone) {
    for (Record& r : gone) RemoveTimer(r.serviceTimer);
    gone.clear();
}

void UnlinkLocked(std::list<Record>::iterator it, std::list<Record>& gone) {
    if (it == g_cursor) ++g_cursor;
    gone.splice(gone.end(), g_records, it);
}

}  // namespace

ErrorCode AddEventTimer(EventTimerKind kind, int id, int ms) {
    Record* r;
    {
        std::lock_guard<std::mutex> guard(SharedTimerLock());
        g_records.push_back(Record{kind, id});
        r = &g_records.back();
    }
    int timer = StartServiceTimer(r, ms);
    std::list<Record> gone;
    std::lock_guard<std::mutex> guard(SharedTimerLock());
    if (timer) {
        r->serviceTimer = timer;
        return kOk;
    }
    for (auto it = g_records.begin(); it != g_records.end(); ++it)
        if (&*it == r) {
            UnlinkLocked(it, gone);
            break;
        }
    return kErrOutOfMemory;
}

void RemoveEventTimer(EventTimerKind kind, int id) {
    std::list<Record> gone;
    {
        std::lock_guard<std::mutex> guard(SharedTimerLock());
        auto it = FindLocked(kind, id);
        if (it == g_records.end()) return;
        UnlinkLocked(it, gone);
    }
    Discard(gone);
}

ErrorCode ChangeEventInterval(int id, int ms) {
    Record* r;
    int old;
    {
        std::lock_guard<std::mutex> guard(SharedTimerLock());
        auto it = FindLocked(EventTimerKind::Interval, id);
        if (it == g_records.end()) return kOk;
        r = &*it;
        old = r->serviceTimer;
        r->serviceTimer = 0;
    }
    // Only the script thread adds and removes records, so r stays.
    RemoveTimer(old);
    int timer = StartServiceTimer(r, ms);
    std::lock_guard<std::mutex> guard(SharedTimerLock());
    r->serviceTimer = timer;
    if (timer) return kOk;
    std::list<Record> gone;
    for (auto it = g_records.begin(); it != g_records.end(); ++it)
        if (&*it == r) {
            UnlinkLocked(it, gone);
            break;
        }
    return kErrOutOfMemory;
}

void ClearEventTimers() {
    std::list<Record> gone;
    {
        std::lock_guard<std::mutex> guard(SharedTimerLock());
        gone.splice(gone.end(), g_records);
        g_cursor = g_records.end();
    }
    Discard(gone);
}

bool HasEventTimer(EventTimerKind kind, int id) {
    std::lock_guard<std::mutex> guard(SharedTimerLock());
    return FindLocked(kind, id) != g_records.end();
}

void BeginFiredTimerWalk() {
    std::lock_guard<std::mutex> guard(SharedTimerLock());
    g_cursor = g_records.begin();
}

bool NextFiredTimer(FiredTimer* out) {
    std::list<Record> gone;
    bool found = false;
    {
        std::lock_guard<std::mutex> guard(SharedTimerLock());
        while (g_cursor != g_records.end() && !found) {
            auto it = g_cursor++;
            if (!it->fired) continue;
            it->fired = false;
            *out = FiredTimer{it->kind, it->id};
            found = true;
            if (it->kind == EventTimerKind::Timeout) UnlinkLocked(it, gone);
        }
    }
    Discard(gone);
    return found;
}

}  // namespace kal
