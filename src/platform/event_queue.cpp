/*
 * Holds input between the thread that receives it and the one that reads it. Records are appended
 * at the end and taken from the front, with index 0 the oldest, while key and button states are
 * separate atomics outside the queue. The queue's lock guards its records and count but not
 * g_queue itself, so allocation must come before other threads use the queue and freeing after
 * they have stopped.
 */
#include "platform/event_queue.h"

#include <cstring>
#include <new>

#include "platform/clock.h"
#include "runtime/release_stages.h"

namespace kal {

namespace {
EventQueue* g_queue = nullptr;
}

std::atomic<uint8_t> KeyState[kKeyStateSize];
std::atomic<int> LeftButtonDown{0};
std::atomic<int> RightButtonDown{0};

ErrorCode AllocateEventQueue() {
    // A repeated call keeps the existing queue and does not register its release twice.
    if (g_queue) return kOk;
    g_queue = new (std::nothrow) EventQueue();
    if (!g_queue) return kErrOutOfMemory;
    RegisterRelease(ReleaseStage::EventQueue, FreeEventQueue);
    return kOk;
}

void FreeEventQueue() {
    delete g_queue;
    g_queue = nullptr;
}

EventQueue* TheEventQueue() { return g_queue; }

void QueueEvent(int type, int a, int b, int c) {
    EventQueue* q = g_queue;
    if (!q) return;
    TimeValue now = GetClock();
    std::lock_guard<std::mutex> guard(q->lock);
    if (q->count >= kEventQueueSize) return;
    q->records[q->count++] = EventRecord{type, a, b, c, now.seconds, now.micros};
}

bool PeekEvent(int index, EventRecord* out) {
    EventQueue* q = g_queue;
    if (!q) return false;
    std::lock_guard<std::mutex> guard(q->lock);
    if (index < 0 || index >= q->count) return false;
    *out = q->records[index];
    return true;
}

// Takes no lock itself, because std::mutex cannot be locked again by the thread that holds it.
// With 5 records and n = 2, the last three move to the front; the ranges may overlap, hence
// memmove.
void DropOldestLocked(EventQueue* q, int n) {
    if (n <= 0) return;
    if (n >= q->count) {
        q->count = 0;
        return;
    }
    std::memmove(q->records, q->records + n, sizeof(EventRecord) * static_cast<size_t>(q->count - n));
    q->count -= n;
}

void DropEvents(int n) {
    EventQueue* q = g_queue;
    if (!q) return;
    std::lock_guard<std::mutex> guard(q->lock);
    // n = 2 removes three records; an n below -1 removes nothing.
    DropOldestLocked(q, n == -1 || n >= kEventQueueSize - 1 ? q->count : n + 1);
}

bool TakeOldestEvent(EventRecord* out) {
    EventQueue* q = g_queue;
    if (!q) return false;
    std::lock_guard<std::mutex> guard(q->lock);
    if (q->count == 0) return false;
    *out = q->records[0];
    DropOldestLocked(q, 1);
    return true;
}

void PruneEvents(int timeoutMs, int64_t nowMicros) {
    EventQueue* q = g_queue;
    if (!q) return;
    std::lock_guard<std::mutex> guard(q->lock);
    // Records are in time order: the newest one that is too old ends the
    // prefix that goes.
    int drop = 0;
    for (int i = 0; i < q->count; ++i) {
        const EventRecord& r = q->records[i];
        int64_t ageMs = (nowMicros - TimeToMicros(TimeValue{r.seconds, r.micros})) / 1000;
        // Age is cut to whole milliseconds, so a record 1000.9 ms old survives a timeout of 1000.
        if (ageMs > timeoutMs) drop = i + 1;
    }
    DropOldestLocked(q, drop);
}

int QueuedEventCount() {
    EventQueue* q = g_queue;
    if (!q) return 0;
    std::lock_guard<std::mutex> guard(q->lock);
    return q->count;
}

void ClearKeyState() {
    for (auto& k : KeyState) k.store(0, std::memory_order_relaxed);
}

void SetKeyDown(int code, bool down) {
    if (code < 0 || code >= kKeyStateSize) return;
    // Relaxed order suffices for a single flag, but it promises nothing about when the matching
    // queue record becomes visible.
    KeyState[code].store(down ? 1 : 0, std::memory_order_relaxed);
}

bool IsKeyCodeDown(int code) {
    if (code < 0 || code >= kKeyStateSize) return false;
    return KeyState[code].load(std::memory_order_relaxed) != 0;
}

}  // namespace kal
