// When the line hook runs: on every line, or only while attention is
// raised (from the script thread or another one) or the call trace is on,
// with the same events as on every line while it is active.
#include <atomic>
#include <chrono>
#include <thread>

#include "vm_fixture.h"

namespace kal::test {
namespace {

std::vector<int>* g_lines;
bool g_lowers;  // the hook lowers attention, as the player's does

void RecordLine(ScriptState* L, int line) {
    g_lines->push_back(line);
    if (g_lowers) LowerAttention(L);
}

int RaiseCommand(ScriptState* L) {
    RaiseAttention(L);
    return 0;
}

// Lines 1..5; line 2 raises attention in its middle (through a command, as
// a request of the main thread would arrive while the line runs).
const char* kRaiseInLineTwo = R"(
.line 1
    LOAD_INT r0 0
.line 2
    GET_GLOBAL r1 "raise"
    CALL r1 1 1
    LOAD_INT r2 5
.line 3
    LOAD_INT r3 1
.line 4
    LOAD_INT r4 2
.line 5
    RETURN r0 1
)";

// The loop of the every-line case: lines 2, 3, 2, 3, 2, 4 after the first event.
const char* kLoop = R"(
.line 1
    LOAD_INT r0 0
    LOAD_INT r1 1
.line 2
    LOAD_INT r2 3
    LOAD_INT r3 1
    JUMP check
.line 3
body:
    ADD r0 r0 r1
.line 2
check:
    NUM_FOR_LOOP r1 body
.line 4
    RETURN r0 1
)";

class HookEvents : public VmTest {
protected:
    void SetUp() override {
        VmTest::SetUp();
        g_lines = &lines;
        g_lowers = true;
        PushCommand(L, RaiseCommand, 0);
        SetGlobal(L, "raise");
    }
    std::vector<int> RunWith(const char* body, LineEvents when) {
        lines.clear();
        EXPECT_EQ(LoadText(Main(body)), 0);
        SetLineHook(L, RecordLine, when);
        EXPECT_EQ(ProtectedCall(L, 0, 0), 0);
        return lines;
    }
    std::vector<int> lines;
};

TEST_F(HookEvents, AHookOnAttentionIsQuietUntilARaiseThenRunsAtTheNextLine) {
    EXPECT_EQ(RunWith(kLoop, LineEvents::OnAttention), std::vector<int>{});
    // Raised in the middle of line 2: the hook runs at the latest when line 3
    // begins (line 2's own event was not recorded while quiet, so it may
    // come at once), and lowers attention again.
    std::vector<int> once = RunWith(kRaiseInLineTwo, LineEvents::OnAttention);
    ASSERT_EQ(once.size(), 1u);
    EXPECT_LE(once[0], 3);
    // Left raised, every later line calls it.
    g_lowers = false;
    std::vector<int> kept = RunWith(kRaiseInLineTwo, LineEvents::OnAttention);
    ASSERT_GE(kept.size(), 3u);
    EXPECT_LE(kept.size(), 4u);
    EXPECT_EQ(std::vector<int>(kept.end() - 3, kept.end()), (std::vector<int>{3, 4, 5}));
}

TEST_F(HookEvents, WhileActiveTheEventsAreThoseOfEveryLine) {
    g_lowers = false;
    const std::vector<int> every = RunWith(kLoop, LineEvents::EveryLine);
    EXPECT_EQ(every, (std::vector<int>{2, 3, 2, 3, 2, 4}));
    // Raised before the run and never lowered: the first event (which only
    // records where the frames are) and every later one as above.
    RaiseAttention(L);
    EXPECT_EQ(RunWith(kLoop, LineEvents::OnAttention), every);
    LowerAttention(L);
    // The call trace is a hook user that wants every line too.
    SetCallTrace(L, true);
    EXPECT_EQ(RunWith(kLoop, LineEvents::OnAttention), every);
    SetCallTrace(L, false);
    EXPECT_EQ(RunWith(kLoop, LineEvents::OnAttention), std::vector<int>{});
    EXPECT_EQ(TraceCalls, 0);
}

TEST_F(HookEvents, ARaiseWithoutAHookChangesNothing) {
    RaiseAttention(L);
    ASSERT_EQ(LoadText(Main(kLoop)), 0);
    EXPECT_EQ(ProtectedCall(L, 0, 0), 0);
    EXPECT_FALSE(AbortIsRequested(L));
}

// A loop without calls that would run for a long while.
const char* kTightLoop = R"(
    LOAD_INT r0 0
    LOAD_INT r1 1
    LOAD_CONST r2 #1000000000
    LOAD_INT r3 1
    JUMP check
body:
    ADD r0 r0 r1
check:
    NUM_FOR_LOOP r1 body
    SET_GLOBAL r1 "i"
    RETURN r0 1
)";

TEST_F(HookEvents, ARaiseFromAnotherThreadReachesATightLoop) {
    ASSERT_EQ(LoadText(Main(kTightLoop)), 0);
    SetLineHook(L, [](ScriptState* s, int) { RequestAbort(s); }, LineEvents::OnAttention);
    std::atomic<bool> started{false};
    std::thread other([&] {
        while (!started) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        RaiseAttention(L);
    });
    started = true;
    ErrorCode code = ProtectedCall(L, 0, 0);
    other.join();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(AbortIsRequested(L));
    // The abort left the loop: its last statement never ran.
    EXPECT_EQ(Type("i"), kTypeNil);
}

}  // namespace
}  // namespace kal::test
