/*
 * Checks timers against a virtual clock, so that seconds of timer time pass in little real time.
 * The fixture starts the clock before the timer service and stops them in the reverse order. Tests
 * add timers, move the clock by sleeping on it and watch atomic values that the callbacks change,
 * with short real sleeps giving the callbacks a chance to run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock.h"
#include "platform/timer_service.h"

namespace kal {
namespace {

class TimerService : public ::testing::Test {
protected:
    void SetUp() override {
        InitClock(true);  // the virtual clock: timers fire when it skips
        ASSERT_EQ(StartTimerService(), kOk);
    }
    void TearDown() override {
        StopTimerService();
        InitClock(false);
    }
    // Skips the clock in steps until pred holds (bounded).
    template <class Pred>
    bool Advance(Pred pred) {
        // At most 2000 steps of 5000 us, or 10 s of virtual time, so a timer that fails to fire
        // ends the test instead of hanging it.
        for (int i = 0; i < 2000 && !pred(); ++i) {
            ClockSleepMicros(5000);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return pred();
    }
};

TEST_F(TimerService, OneShotAndPeriodicTimersFireOnTheClock) {
    std::atomic<int> once{0}, periodic{0};
    int64_t start = ClockMicros();
    std::atomic<int64_t> firedAt{0};
    AddTimer(1000000, 0, [&] {
        firedAt = ClockMicros();
        ++once;
    });
    int p = AddTimer(100000, 100000, [&] { ++periodic; });
    EXPECT_GE(NextIdleDeadline(), start + 100000);
    ASSERT_TRUE(Advance([&] { return once == 1 && periodic >= 5; }));
    EXPECT_GE(firedAt - start, 1000000);
    RemoveTimer(p);
    int seen = periodic;
    // One virtual second spans ten periods of 100 ms, so a timer still alive would show in the
    // count.
    ClockSleepMicros(1000000);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(periodic, seen);  // removed: never again
    EXPECT_EQ(once, 1);         // one-shot: once
    EXPECT_EQ(NextIdleDeadline(), -1);
}

TEST_F(TimerService, PollTimersDoNotCountForIdleSkips) {
    // The final false keeps this timer out of NextIdleDeadline, which gives -1 when no counted
    // timer is pending.
    int poll = AddTimer(20000, 20000, [] {}, false);
    EXPECT_EQ(NextIdleDeadline(), -1);
    int wait = AddTimer(500000, 0, [] {});
    EXPECT_GT(NextIdleDeadline(), 0);
    RemoveTimer(wait);
    RemoveTimer(poll);
    EXPECT_EQ(NextIdleDeadline(), -1);
}

TEST_F(TimerService, RemoveWaitsForARunningCallback) {
    std::atomic<bool> inside{false}, finished{false};
    int id = AddTimer(0, 0, [&] {
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    });
    ASSERT_TRUE(Advance([&] { return inside.load(); }));
    // The callback is still in its 50 ms real sleep and no wait follows, so the check relies on
    // RemoveTimer blocking until the callback returns.
    RemoveTimer(id);
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace kal
