/*
 * Plays a mouse over its own X connection: it parks the pointer, then presses and releases once
 * per round, using the caller's counter to notice an arrival and the caller's timestamp to work
 * out the delay.
 */
#include "xtest_clicks.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace kal {

std::vector<double> InjectClicks(int x, int y, int count, const std::function<int()>& arrivals,
                                 const std::function<int64_t()>& arrivedAtNs) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return ms;
    XTestFakeMotionEvent(d, -1, x, y, 0);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int i = 0; i < count; ++i) {
        // Read before the press, so even an immediate arrival shows as a change.
        int before = arrivals();
        int64_t t0 = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
        XTestFakeButtonEvent(d, 1, True, 0);
        XFlush(d);
        auto deadline = Clock::now() + std::chrono::seconds(2);
        while (arrivals() == before && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::microseconds(50));
        // The receiver's own timestamp keeps the polling interval out of the result; a press that
        // timed out adds no entry.
        if (arrivals() != before) ms.push_back((arrivedAtNs() - t0) / 1e6);
        XTestFakeButtonEvent(d, 1, False, 0);
        XFlush(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    XCloseDisplay(d);
    std::sort(ms.begin(), ms.end());
    return ms;
}

}  // namespace kal
