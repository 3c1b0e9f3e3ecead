/*
 * Runs a whole player inside the test process: SetUp builds it on a headless backend, Run compiles
 * and executes one script against injected input, and TearDown takes it apart again. Scripts talk
 * back through two extra commands, which reach the test through file-level pointers because a
 * command receives only the script state. Several runs may share one player, so Run first clears
 * input, quit switches, key state and errors left by the run before. Input times are shifted to
 * the current clock, which keeps running between runs.
 */
#include "events/event_fixture.h"

#include "commands/command_list.h"
#include "commands/registration.h"
#include "compiler/compiler.h"
#include "compiler/player_constants.h"
#include "display/display.h"
#include "display/script_thread.h"
#include "platform/event_queue.h"
#include "platform/clock.h"
#include "platform/event_script.h"
#include "platform/main_requests.h"
#include "platform/platform_state.h"
#include "platform/platform.h"
#include "runtime/attributes.h"
#include "runtime/error_report.h"
#include "runtime/error_state.h"
#include "runtime/release_stages.h"
#include "startup/player_libraries.h"
#include "vm/state.h"

namespace kal::test {

namespace {

// Where out() appends its lines. It is set only around RunScript, since it points at a local
// string of Run; while it is null, out() discards its text.
std::string* g_output = nullptr;

// Joins the arguments with single spaces, so out("key", 8) gives "key 8". Nil is spelled out, a
// value without a string form becomes "?", and the length is asked for separately so that strings
// holding zero bytes stay whole.
int OutCommand(ScriptState* L) {
    std::string line;
    for (int i = 1; i <= GetTop(L); ++i) {
        if (i > 1) line += " ";
        const char* s = TypeAt(L, i) == kTypeNil ? "nil" : ToStringAt(L, i);
        line += s ? std::string(s, TypeAt(L, i) == kTypeNil ? 3 : StringLengthAt(L, i)) : "?";
    }
    if (g_output) *g_output += line + "\n";
    return 0;
}

HeadlessBackend* g_backend = nullptr;

// settle(): returns once the main thread has handled every injected input
// that is due by now. A Wait on the virtual clock ends as soon as the
// clock passed the input's time, which may be before the main thread took
// the input and queued its records; a request made after it was taken is
// served only once its batch is over.
int SettleCommand(ScriptState* L) {
    const int64_t now = ClockMicros();
    // `now` is read once, so inputs that fall due during the waiting do not prolong it. A negative
    // time means that no input is left.
    for (int64_t next = g_backend->NextInjectedInput(); next >= 0 && next <= now;
         next = g_backend->NextInjectedInput())
        WaitForWake(L);
    RunOnMain([] {});
    return 0;
}

// Borrows the bytecode: the vector must outlive the LoadChunk call that reads from it.
struct BytesReader {
    const std::vector<uint8_t>* bytes;
    bool given = false;
};

// Hands over the whole chunk on the first call; the null pointer and zero size on the next one
// tell the loader that the data has ended.
const char* ReadOnce(ScriptState*, void* data, size_t* size) {
    auto* r = static_cast<BytesReader*>(data);
    const bool first = !r->given;
    r->given = true;
    *size = first ? r->bytes->size() : 0;
    return first ? reinterpret_cast<const char*>(r->bytes->data()) : nullptr;
}

}  // namespace

// The backend must be set before InitPlatform, and the player state filled in before OpenDisplay
// takes its size and colour from it. The size comes from the fixture's members, so a derived
// fixture has to change them before this runs.
void EventTest::SetUp() {
    ResetAttributes();
    ResetErrorState();
    backend = new HeadlessBackend();
    backend->SetScreen(1024, 768);
    SetBackend(backend);
    ASSERT_EQ(InitPlatform(), kOk);
    ASSERT_EQ(AllocateEventQueue(), kOk);
    state = std::make_unique<PlayerState>();
    SetPlayerDefaults(state.get());
    state->quiet = true;
    state->displayWidth = displayWidth;
    state->displayHeight = displayHeight;
    state->displayColor = 0x203040;
    L = OpenState();
    ASSERT_NE(L, nullptr);
    RegistrySetPointer(L, "clargs", state.get());
    ASSERT_EQ(OpenPlayerLibraries(L), kOk);
    PushCommand(L, OutCommand, 0);
    SetGlobal(L, "out");
    g_backend = backend;
    PushCommand(L, SettleCommand, 0);
    SetGlobal(L, "settle");
    SetAttributes(L, {{kAttrQuiet, 1}});
    ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    openedAt_ = ClockMicros();
    InstallPlayerLineHook(L);
}

// The release stages run while the script state is still open, and the backend stays set until the
// platform has shut down.
void EventTest::TearDown() {
    RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::Count);
    ClearCommandLibraries();
    CloseState(L);
    ShutdownPlatform();
    SetBackend(nullptr);
    ResetAttributes();
    ResetErrorState();
}

// Problems before the script starts come back as a marker text such as "<compile error>", which
// makes the caller's comparison fail too; `code` then keeps its previous value.
std::string EventTest::Run(const std::string& script, const std::string& input) {
    compiler::CompileOptions options;
    options.constants = &compiler::PlayerConstants();
    compiler::CompileResult r = compiler::CompileText("test.kls", script, options);
    if (!r.ok()) {
        ADD_FAILURE() << "line " << r.error->line << ": " << r.error->message;
        return "<compile error>";
    }
    EventScript events;
    std::string why;
    if (!ParseEventScript(input, &events, &why)) {
        ADD_FAILURE() << why;
        return "<event script error>";
    }
    // Each run starts afresh: no input or quit left from the one before,
    // the input's times counted from now.
    backend->ClearInjected();
    DropEvents(-1);
    QuitRequest = 0;
    ResetWindowState();
    WakeEvent.Reset();
    LeftMouseQuits = EscapeQuits = CloseHandled = MouseMoved = 0;
    CtrlCQuits = 1;
    ClearKeyState();
    LeftButtonDown = RightButtonDown = 0;
    // Injected times count from the opening of the window. If 2500 ms have passed since then, an
    // input written as "10 key a" is injected at 2510.
    const int64_t nowMs = (ClockMicros() - openedAt_) / 1000;
    for (const ScriptedInput& s : events.inputs) backend->Inject(nowMs + s.atMs, s.event);
    std::vector<uint8_t> bytes = compiler::ToBytecode(r.main);
    BytesReader reader{&bytes};
    // An abort signal left by the previous script would otherwise carry over into this one.
    L->signals &= ~kSignalAbort;
    ResetErrorState();
    if (ErrorCode e = LoadChunk(L, ReadOnce, &reader, "test.kls")) return "<load error " + std::to_string(e) + ">";
    // Labels come from the compile result, not from the bytecode, so they must be registered
    // before the script runs for WaitEvent to find them.
    ResetLabels(L);
    for (const auto& [name, index] : r.labels) SetLabel(L, name.c_str(), static_cast<int>(index));
    std::string output;
    g_output = &output;
    code = RunScript(L);
    g_output = nullptr;
    SetTop(L, 0);
    return output;
}

// A script ended by End leaves kErrUserAbort in `code`, which counts as a normal end here and
// gives no text.
std::string EventTest::ErrorText() const {
    if (code <= 0 || code == kErrUserAbort) return "";
    char text[2048];
    FormatErrorText(code, text, sizeof text);
    return text;
}

}  // namespace kal::test
