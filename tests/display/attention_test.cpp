// The line hook as the player installs it (on attention): a script that
// computes without ever waiting still serves the main thread's requests.
// Headless backend, virtual clock, real message loop.
#include <vector>

#include "asm/assembler.h"
#include "display/display.h"
#include "support/headless_fixture.h"
#include "platform/clock.h"
#include "platform/frame_handoff.h"

namespace kal::test {
namespace {

struct Chunk {
    std::vector<uint8_t> bytes;
    bool given = false;
};

const char* ReadOnce(ScriptState*, void* data, size_t* size) {
    auto* c = static_cast<Chunk*>(data);
    *size = c->given ? 0 : c->bytes.size();
    c->given = true;
    return *size ? reinterpret_cast<const char*>(c->bytes.data()) : nullptr;
}

class Attention : public HeadlessPlatform {
protected:
    void SetUp() override {
        HeadlessPlatform::SetUp();
        state->displayWidth = 320;
        state->displayHeight = 200;
        ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    }

    // Loads the program and installs the hook as LoadScript does.
    void Load(const std::string& body) {
        assembly::AssemblyResult r = assembly::Assemble(".function\n.registers 8\n" + body + ".end\n");
        ASSERT_TRUE(r.ok) << r.line << ": " << r.message;
        Chunk c{r.bytes};
        ASSERT_EQ(LoadChunk(L, ReadOnce, &c, "test"), kOk);
        InstallPlayerLineHook(L);
    }

    ErrorCode Run() {
        return RunScriptWith(L, [](ScriptState* s) { return ProtectedCall(s, 0, 0); });
    }

    void Command(const char* name, CommandFn fn) {
        PushCommand(L, fn, 0);
        SetGlobal(L, name);
    }

    bool Global(const char* name) {
        GetGlobal(L, name);
        bool set = TypeAt(L, -1) != kTypeNil;
        Pop(L, 1);
        return set;
    }
};

// A loop without calls or waits that would run for a long while, then sets
// the global "done".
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
    SET_GLOBAL r1 "done"
    RETURN r0 1
)";

TEST_F(Attention, ACloseDuringATightLoopEndsIt) {
    Load(kTightLoop);
    Inject(30, InputKind::CloseRequest);
    EXPECT_EQ(Run(), kOk);
    EXPECT_TRUE(AbortIsRequested(L));
    EXPECT_FALSE(Global("done"));
}

struct Probe {
    int paintPending;
    int64_t sinceHeldBack;  // microseconds since the paint was held back
};
std::vector<Probe> g_probes;
int64_t g_heldBackAt;
long g_uploadsBefore;

// Waits (without the hook) until the main thread has taken the expose, then
// counts as a fresh repaint, so the hook must hold the paint back 10 ms.
int WaitForExpose(ScriptState* L) {
    while (!PaintPending && !QuitRequest) WaitForWake(L);
    g_uploadsBefore = GetFrameStats().uploads;
    ResetRepaintTime();
    g_heldBackAt = ClockMicros();
    return 0;
}

int TenMillisecondsPass(ScriptState*) {
    ClockSleepMicros(10000);
    return 0;
}

int ProbePaint(ScriptState*) {
    g_probes.push_back({PaintPending, ClockMicros() - g_heldBackAt});
    return 0;
}

TEST_F(Attention, APaintPendingDuringALongComputationIsShownAtMost10MsLate) {
    g_probes.clear();
    Command("waitforexpose", WaitForExpose);
    Command("tenmspass", TenMillisecondsPass);
    Command("probe", ProbePaint);
    // Line 2 probes at once; the loop (lines 3 to 6) lets 10 ms pass in
    // round 1000 and probes on the next line.
    Load(R"(
.line 1
    GET_GLOBAL r0 "waitforexpose"
    CALL r0 1 1
.line 2
    GET_GLOBAL r0 "probe"
    CALL r0 1 1
.line 3
    LOAD_INT r1 1
    LOAD_CONST r2 #3000
    LOAD_INT r3 1
    LOAD_INT r5 0
    JUMP check
body:
.line 4
    ADD r5 r5 r1
.line 5
    TEST_EQ 0 r1 #1000
    JUMP after5
    GET_GLOBAL r6 "tenmspass"
    CALL r6 1 1
after5:
.line 6
    TEST_EQ 0 r1 #1000
    JUMP after6
    GET_GLOBAL r6 "probe"
    CALL r6 1 1
after6:
.line 3
check:
    NUM_FOR_LOOP r1 body
.line 7
    RETURN r0 1
)");
    Inject(0, InputKind::Exposed);
    EXPECT_EQ(Run(), kOk);
    ASSERT_EQ(g_probes.size(), 2u);
    // Right after: still held back, unless 10 ms of real time went by.
    EXPECT_TRUE(g_probes[0].paintPending == 1 || g_probes[0].sinceHeldBack >= 10000);
    // One line after the 10 ms: repainted.
    EXPECT_GE(g_probes[1].sinceHeldBack, 10000);
    EXPECT_EQ(g_probes[1].paintPending, 0);
    EXPECT_GT(GetFrameStats().uploads, g_uploadsBefore);
    EXPECT_FALSE(AbortIsRequested(L));
}

}  // namespace
}  // namespace kal::test
