// Work the script thread needs the main thread for (window moves, sizes,
// titles, the mouse-moved and timer notices): queued, announced with one
// wake-up of the main thread, and served after its next batch of input.
#pragma once

#include <functional>

namespace kal {

// Marks the calling thread as the main thread (InitPlatform does).
void SetMainThread();
bool OnMainThread();
// True while the message loop serves requests (the script thread runs).
void SetMessageLoopActive(bool active);
bool MessageLoopActive();

// Runs fn on the main thread and waits for it to finish. On the main
// thread, or while no message loop runs, fn runs at once.
void RunOnMain(const std::function<void()>& fn);
// Queues fn for the main thread without waiting (any thread).
void PostMainTask(std::function<void()> fn);
// Main thread: runs every queued request and task.
void ServeMainRequests();

}  // namespace kal
