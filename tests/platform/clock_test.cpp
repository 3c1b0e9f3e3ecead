/*
 * Checks the arithmetic on second and microsecond pairs, the real clock against the system's wall
 * time, and the virtual clock that jumps over sleeps. InitClock chooses the mode for the whole
 * process, so the virtual test switches back to the real clock at its end.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"

namespace kal {
namespace {

struct TimeCase {
    TimeValue a, b, difference, sum;
};

// The microseconds must stay below 1000000. 2.000100 - 1.000200 borrows a second and gives
// 0.999900; 5.999999 + 0.000001 carries one and gives 6.000000.
TEST(TimeArithmetic, SubtractsWithBorrowAndAddsWithCarry) {
    const TimeCase cases[] = {
        {{2, 100}, {1, 200}, {0, 999900}, {3, 300}},
        {{5, 999999}, {0, 1}, {5, 999998}, {6, 0}},
        {{1, 500000}, {0, 500000}, {1, 0}, {2, 0}},
        {{10, 0}, {9, 999999}, {0, 1}, {19, 999999}},
    };
    for (const TimeCase& c : cases) {
        TimeValue d = c.a;
        SubTime(d, c.b);
        EXPECT_EQ(d.seconds, c.difference.seconds) << c.a.seconds << "." << c.a.micros;
        EXPECT_EQ(d.micros, c.difference.micros) << c.a.seconds << "." << c.a.micros;
        TimeValue s = c.a;
        AddTime(s, c.b);
        EXPECT_EQ(s.seconds, c.sum.seconds);
        EXPECT_EQ(s.micros, c.sum.micros);
    }
}

TEST(Clock, ReadsAsWallTimeAndNeverGoesBack) {
    InitClock(false);
    int64_t wall = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::system_clock::now().time_since_epoch()).count();
    int64_t a = ClockMicros();
    // The two clocks are read one after the other, so a minute of difference is allowed.
    EXPECT_LT(std::llabs(a - wall), 60LL * 1000000);  // offset to wall time, not to boot
    int64_t b = ClockMicros();
    EXPECT_GE(b, a);
    TimeValue t = MicrosToTime(a);
    EXPECT_EQ(TimeToMicros(t), a);
    EXPECT_LT(t.micros, 1000000u);
}

TEST(Clock, VirtualClockSkipsSleepsAndAdvances) {
    InitClock(true);
    int64_t before = ClockMicros();
    auto realBefore = std::chrono::steady_clock::now();
    ClockSleepMicros(3600LL * 1000000);  // an hour
    EXPECT_GE(ClockMicros() - before, 3600LL * 1000000);
    // The steady clock measures the real time spent, which shows that the hour was skipped and not
    // slept through.
    EXPECT_LT(std::chrono::steady_clock::now() - realBefore, std::chrono::minutes(1));
    int64_t target = ClockMicros() + 5000000;
    ClockAdvanceTo(target);
    EXPECT_GE(ClockMicros(), target);
    ClockAdvanceTo(target - 1000000);  // never backwards
    EXPECT_GE(ClockMicros(), target);
    InitClock(false);
}

}  // namespace
}  // namespace kal
