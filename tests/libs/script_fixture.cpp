/*
 * Turns script text into collected output: Run compiles the source, loads the bytecode into the
 * machine in L and calls it, while OutCommand appends to the string that g_output points at. The
 * machine outlasts a run, so several runs in one test share globals until one leaves the abort
 * flag set. With g_platform set, Run calls the script through RunScriptWith instead of directly.
 * The platform must be up before the machine opens and may go down only after the machine has
 * closed.
 */
#include "libs/script_fixture.h"

#include <string>
#include <vector>

#include "commands/command_list.h"
#include "startup/player_libraries.h"
#include "compiler/compiler.h"
#include "compiler/player_constants.h"
#include "platform/clock.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "runtime/attributes.h"
#include "runtime/error_state.h"
#include "runtime/release_stages.h"

namespace kal::test {

namespace {

// Points at a local string of Run while its script runs and is null otherwise, so OutCommand drops
// its text when no run collects.
std::string* g_output = nullptr;
HeadlessBackend* g_backend = nullptr;
bool g_platform = false;

int OutCommand(ScriptState* L) {
    int n = GetTop(L);
    std::string line;
    for (int i = 1; i <= n; ++i) {
        if (i > 1) line += " ";
        switch (TypeAt(L, i)) {
            case kTypeNil: line += "nil"; break;
            case kTypeTable: line += "table"; break;
            case kTypeFunction: line += "function"; break;
            default: {
                const char* s = ToStringAt(L, i);
                line += s ? std::string(s, StringLengthAt(L, i)) : "?";
            }
        }
    }
    if (g_output) *g_output += line + "\n";
    return 0;
}

struct Chunk {
    const std::vector<uint8_t>* bytes;
    bool given = false;
};

// The first call hands over the whole bytecode; the next returns null with size 0, which tells the
// loader that the chunk has ended.
const char* ReadOnce(ScriptState*, void* data, size_t* size) {
    auto* c = static_cast<Chunk*>(data);
    *size = c->given ? 0 : c->bytes->size();
    const char* p = c->given ? nullptr : reinterpret_cast<const char*>(c->bytes->data());
    c->given = true;
    return p;
}

}  // namespace

void ScriptTest::OpenMachine() {
    L = OpenState();
    ASSERT_NE(L, nullptr);
    ASSERT_EQ(OpenPlayerLibraries(L), kOk);
    PushCommand(L, OutCommand, 0);
    SetGlobal(L, "out");
    // Comes last so that a subclass finds the libraries and out() in place; a memory limit set
    // here starts after they were loaded.
    OnNewState();
}

void ScriptTest::CloseMachine() {
    ClearCommandLibraries();
    CloseState(L);
    L = nullptr;
}

void ScriptTest::SetUp() {
    ResetErrorState();
    ResetAttributes();
    OpenMachine();
}

void ScriptTest::TearDown() {
    RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::Count);
    CloseMachine();
    TraceCalls = 0;
    ResetErrorState();
    ResetAttributes();
}

std::string ScriptTest::Run(const std::string& source) {
    if (AbortIsRequested(L)) {
        CloseMachine();
        ResetErrorState();
        OpenMachine();
    }
    compiler::CompileOptions options;
    options.constants = &compiler::PlayerConstants();
    options.reader = [source](const std::string& path) -> std::optional<std::string> {
        if (path == "main.kls") return source;
        return std::nullopt;
    };
    compiler::CompileResult compiled = compiler::Compile("main.kls", options);
    EXPECT_TRUE(compiled.ok()) << source << "\n" << (compiled.ok() ? "" : compiled.error->Format());
    if (!compiled.ok()) return "<compile error>";
    std::vector<uint8_t> bytes = compiler::ToBytecode(compiled.main);
    Chunk chunk{&bytes};
    ErrorCode loaded = LoadChunk(L, ReadOnce, &chunk, "main.kls");
    EXPECT_EQ(loaded, kOk);
    if (loaded != kOk) return "<load error>";
    std::string output;
    g_output = &output;
    if (g_platform) {
        code = RunScriptWith(L, [](ScriptState* s) { return ProtectedCall(s, 0, 0); });
    } else {
        code = ProtectedCall(L, 0, 0);
    }
    g_output = nullptr;
    // Drops whatever the call left behind, such as an error value, so that the next run starts on
    // an empty stack.
    SetTop(L, 0);
    return output;
}

std::string ScriptTest::Eval(const std::string& expression) {
    std::string out = Run("out(" + expression + ")\n");
    // A script that failed before out() gives an empty string, on which back() and pop_back() must
    // not be called.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

void PlatformScriptTest::SetUp() {
    g_backend = new HeadlessBackend();
    g_backend->SetScreen(1024, 768);
    SetBackend(g_backend);
    ASSERT_EQ(InitPlatform(), kOk);
    g_platform = true;
    ScriptTest::SetUp();
}

void PlatformScriptTest::TearDown() {
    ScriptTest::TearDown();
    g_platform = false;
    ShutdownPlatform();
    SetBackend(nullptr);
    g_backend = nullptr;
}

void PlatformScriptTest::Answer(const std::string& reply) { g_backend->AddAnswer(reply); }

int64_t PlatformScriptTest::Now() const { return ClockMicros(); }

}  // namespace kal::test
