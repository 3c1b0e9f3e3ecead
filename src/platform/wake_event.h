// An auto-reset event: Set wakes one waiter (or the next one to wait), and
// a successful wait clears it again.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kal {

class AutoResetEvent {
public:
    void Set();
    void Reset();
    bool IsSet();
    // Blocks until set (clearing it).
    void Wait();
    // Blocks until set or the clock reaches deadline (ClockMicros terms);
    // true when it was set.
    bool WaitUntil(int64_t deadline);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool set_ = false;
};

}  // namespace kal
