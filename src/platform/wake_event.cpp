/*
 * Keeps one flag under a mutex and lets waiting threads sleep on a condition variable until it is
 * set. Several calls of Set before a wait count as one, and a Set with nobody waiting is kept.
 */
#include "platform/wake_event.h"

#include "platform/clock.h"

namespace kal {

void AutoResetEvent::Set() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        set_ = true;
    }
    cv_.notify_one();
}

void AutoResetEvent::Reset() {
    std::lock_guard<std::mutex> guard(mutex_);
    set_ = false;
}

bool AutoResetEvent::IsSet() {
    std::lock_guard<std::mutex> guard(mutex_);
    return set_;
}

void AutoResetEvent::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [this] { return set_; });
    set_ = false;
}

bool AutoResetEvent::WaitUntil(int64_t deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    bool got = ClockWaitUntil(lock, cv_, deadline, [this] { return set_; });
    // Still under the lock, so two waiters cannot both take the same Set. After a timeout there is
    // nothing to clear.
    if (got) set_ = false;
    return got;
}

}  // namespace kal
