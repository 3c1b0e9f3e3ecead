#include "platform/event_queue.h"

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

void ClearKeyState() {
    for (auto& k : KeyState) k.store(0, std::memory_order_relaxed);
}

void SetKeyDown(int code, bool down) {
    if (code < 0 || code >= kKeyStateSize) return;
    KeyState[code].store(down ? 1 : 0, std::memory_order_relaxed);
}

bool IsKeyCodeDown(int code) {
    if (code < 0 || code >= kKeyStateSize) return false;
    return KeyState[code].load(std::memory_order_relaxed) != 0;
}

}  // namespace kal
