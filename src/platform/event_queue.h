// The input event queue and the input state the window procedure keeps:
// 256 time-stamped records under their own lock, the key state array and
// the two mouse button flags. Producers run on the main thread, consumers
// on the script thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "runtime/error_codes.h"

namespace kal {

enum EventType : int {
    kEventLeftButton = 1,   // a = x, b = y, c = 1 down / 0 up
    kEventRightButton = 2,  // a = x, b = y, c = 1 down / 0 up
    kEventKey = 3,          // a = 1 down / 0 up, c = key code
    kEventMoveWindow = 4,   // a, b = the window's new position
    kEventSizeWindow = 5,   // a, b = the new client size
    kEventInactiveWindow = 6,
    kEventCloseWindow = 7,
    kEventActiveWindow = 8,
    kEventHideWindow = 9,
    kEventShowWindow = 10,
};

struct EventRecord {
    int type = 0;
    int a = 0;
    int b = 0;
    int c = 0;
    uint32_t seconds = 0;
    uint32_t micros = 0;
};

inline constexpr int kEventQueueSize = 256;
inline constexpr int kKeyStateSize = 300;

struct EventQueue {
    std::mutex lock;
    int count = 0;
    EventRecord records[kEventQueueSize];
};

// Allocated by the driver's start-up (error kErrOutOfMemory); registers FreeEventQueue
// for the event queue's shutdown stage.
ErrorCode AllocateEventQueue();
void FreeEventQueue();
// Null before InitEventQueue and after FreeEventQueue.
EventQueue* TheEventQueue();

// Appends a record stamped with the current clock under the queue lock;
// dropped when the queue is full or does not exist.
void QueueEvent(int type, int a, int b, int c);

// Consumers (script thread), each under the queue lock.
// The record at index (0 = the oldest); false beyond the count.
bool PeekEvent(int index, EventRecord* out);
// n = -1 or 255 empties the queue; otherwise the first n + 1 records go.
void DropEvents(int n);
// Removes the oldest record into *out; false when the queue is empty.
bool TakeOldestEvent(EventRecord* out);
// Removes the newest record older than timeoutMs (in whole milliseconds of
// age at nowMicros) together with every record older than it.
void PruneEvents(int timeoutMs, int64_t nowMicros);
// Number of queued records.
int QueuedEventCount();
// Caller holds the lock: removes the first n records.
void DropOldestLocked(EventQueue* q, int n);

// 1 while the key with that code is down; written by the main thread only.
extern std::atomic<uint8_t> KeyState[kKeyStateSize];
void ClearKeyState();
void SetKeyDown(int code, bool down);
bool IsKeyCodeDown(int code);

extern std::atomic<int> LeftButtonDown;
extern std::atomic<int> RightButtonDown;

}  // namespace kal
