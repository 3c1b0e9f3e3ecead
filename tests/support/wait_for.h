// Waiting for a condition in tests instead of sleeping a fixed time: a
// loaded machine may need longer than any guess, an idle one less.
#pragma once

#include <chrono>
#include <thread>

namespace kal::test {

// Polls pred every 10 ms until it holds or timeoutMs have passed; returns
// whether it held.
template <class Pred>
bool WaitFor(Pred pred, int timeoutMs = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end) return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace kal::test
