/*
 * Holds sound events in a bounded first-in, first-out queue under one mutex. An event enters only
 * if its type's handler flag is set and there is room. The flags are atomics outside the mutex,
 * and clearing one leaves events already queued in place.
 */
#include "sound/sound_events.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "platform/backend.h"

namespace kal {

namespace {

std::mutex g_lock;  // the sound event lock
std::deque<SoundEvent> g_queue;
std::atomic<bool> g_handlers[3] = {false, false, false};

std::atomic<bool>& HandlerFlag(SoundEventType type) {
    // Types start at 5, so SampleEnd, SampleLoop and MusicEnd use slots 0, 1 and 2.
    return g_handlers[static_cast<int>(type) - static_cast<int>(SoundEventType::SampleEnd)];
}

// Under the lock; true when it was queued.
bool PushLocked(const SoundEvent& event) {
    if (!SoundHandlerInstalled(event.type) || g_queue.size() >= kSoundEventQueueSize) return false;
    g_queue.push_back(event);
    return true;
}

void WakeMainLoop() {
    if (Backend* b = TheBackend()) b->PostWake();
}

}  // namespace

void QueueSoundEvent(const SoundEvent& event) { QueueSoundEvents(&event, 1); }

void QueueSoundEvents(const SoundEvent* events, size_t count) {
    bool queued = false;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // The push stands first in the ||, since the other order would skip the remaining events
        // once one was queued.
        for (size_t i = 0; i < count; ++i) queued = PushLocked(events[i]) || queued;
    }
    if (queued) WakeMainLoop();
}

bool NextSoundEvent(SoundEvent* event) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_queue.empty()) return false;
    *event = g_queue.front();
    g_queue.pop_front();
    return true;
}

size_t PendingSoundEvents() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_queue.size();
}

void ClearSoundEvents() {
    std::lock_guard<std::mutex> guard(g_lock);
    g_queue.clear();
}

void SetSoundHandlerInstalled(SoundEventType type, bool installed) { HandlerFlag(type) = installed; }

bool SoundHandlerInstalled(SoundEventType type) { return HandlerFlag(type).load(); }

}  // namespace kal
