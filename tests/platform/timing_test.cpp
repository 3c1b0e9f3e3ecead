/*
 * Runs script waits, the frame limiter and the date texts on the headless platform. The fixture
 * opens a display once the base set-up is done. The wait tests call WaitMs inside a script and
 * measure it with ClockMicros, so long waits cost virtual time.
 */
#include <cstring>

#include "support/headless_fixture.h"
#include "display/display.h"
#include "platform/timing.h"

namespace kal::test {
namespace {

class Timing : public HeadlessPlatform {
protected:
    void SetUp() override {
        HeadlessPlatform::SetUp();
        ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    }
};

TEST_F(Timing, LongWaitsPassOnTheVirtualClock) {
    int64_t start = ClockMicros();
    // -1 is neither result expected here, so a script body that did not run fails the test.
    int quit = -1;
    RunScriptWith(L, [&](ScriptState* s) {
        quit = WaitMs(s, 10000);
        return kOk;
    });
    EXPECT_EQ(quit, 0);
    EXPECT_GE(ClockMicros() - start, 10000000);
}

TEST_F(Timing, CloseEndsAWaitEarly) {
    Inject(500, InputKind::CloseRequest);
    int64_t start = ClockMicros();
    int quit = -1;
    RunScriptWith(L, [&](ScriptState* s) {
        quit = WaitMs(s, 2000);
        return kOk;
    });
    EXPECT_EQ(quit, 1);
    EXPECT_LT(ClockMicros() - start, 2000000);
    EXPECT_TRUE(AbortIsRequested(L));
}

TEST_F(Timing, FrameLimitSpacesFrames) {
    SetDisplayAttribute(31, 50);
    EXPECT_EQ(FrameLimit(), 50);
    // This first call puts last at the end of a frame, so the first interval measured is a whole
    // one.
    LimitFrame();
    int64_t last = ClockMicros();
    for (int i = 0; i < 5; ++i) {
        LimitFrame();
        int64_t now = ClockMicros();
        EXPECT_GE(now - last, 19000);  // whole milliseconds of the 20 ms frame
        last = now;
    }
    // With 0 the limit falls back to the display's refresh rate.
    SetDisplayAttribute(31, 0);
    EXPECT_EQ(FrameLimit(), RefreshRate());
}

TEST(DateText, Formats) {
    char a[64], b[64];
    DateText(1, a, b);
    ASSERT_EQ(std::strlen(a), 8u);
    EXPECT_EQ(a[2], '-');
    EXPECT_EQ(a[5], '-');
    ASSERT_EQ(std::strlen(b), 8u);
    EXPECT_EQ(b[2], ':');
    DateText(2, a, nullptr);
    EXPECT_EQ(std::strlen(a), 8u);
    DateText(3, a, nullptr);
    EXPECT_GT(std::strlen(a), 4u);  // a weekday's name
    EXPECT_GT(FreeMemory(), 0u);
}

}  // namespace
}  // namespace kal::test
