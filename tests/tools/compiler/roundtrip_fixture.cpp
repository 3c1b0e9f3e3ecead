/*
 * Takes a script from source to a finished run in a virtual machine and collects what it prints.
 * SetUp must open the machine and register the commands first; a run then compiles, checks,
 * serialises, loads and calls the program in that order, stopping at a compile or load failure.
 * The commands and the line hook are plain functions, so they share file-level state with the
 * fixture, and the output pointer among it is valid only while a program is being called.
 */
#include "tools/compiler/roundtrip_fixture.h"

#include "compiler/player_constants.h"
#include "runtime/error_state.h"
#include "tools/compile_helpers.h"
#include "tools/record_check.h"
#include "vm/api.h"

namespace kal::test {

namespace {

std::string* g_output = nullptr;
int g_linesLeft = 0;

// With a budget of 3 the third line event asks for the abort, and so does every later one, since
// the count stays at or below 0.
void CountLines(ScriptState* L, int) {
    if (--g_linesLeft <= 0) RequestAbort(L);
}

int OutCommand(ScriptState* L) {
    int n = GetTop(L);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) *g_output += " ";
        int t = TypeAt(L, i);
        if (t == kTypeTable) {
            *g_output += "table";
        } else if (t == kTypeFunction) {
            *g_output += "function";
        } else if (t == kTypeNil) {
            *g_output += "nil";
        } else {
            const char* s = ToStringAt(L, i);
            *g_output += s ? std::string(s, StringLengthAt(L, i)) : "?";
        }
    }
    *g_output += "\n";
    return 0;
}

// Gives key and value while entries remain and a single nil at the end; the return value is the
// number of results.
int NextCommand(ScriptState* L) {
    SetTop(L, 2);
    if (NextEntry(L, 1)) return 2;
    PushNil(L);
    return 1;
}

// Here the return value is an error code: fail(1041) ends the run with 1041.
int FailCommand(ScriptState* L) { return static_cast<int>(ToNumberAt(L, 1)); }

// jump(index): gosub to the instruction index (a label) like an event does.
int JumpCommand(ScriptState* L) {
    // The target is relative to the call: index 40 from a call at 12 gives 28, an earlier label a
    // negative number.
    GosubTarget = static_cast<int>(ToNumberAt(L, 1)) - CurrentCallIndex;
    return ResultGosub;
}

// again(): the first call gosubs to the instruction index in the global
// "target" asking to run again after the return (-2); later calls succeed.
int g_againCalls = 0;
int AgainCommand(ScriptState* L) {
    if (g_againCalls++ > 0) return 0;
    GetGlobal(L, "target");
    GosubTarget = static_cast<int>(ToNumberAt(L, -1)) - CurrentCallIndex;
    Pop(L, 1);
    return ResultGosubRepeat;
}

struct Chunk {
    const std::vector<uint8_t>* bytes;
    bool given = false;
};

// The whole program goes out as one piece; null with size 0 then marks the end.
const char* ReadOnce(ScriptState*, void* data, size_t* size) {
    auto* c = static_cast<Chunk*>(data);
    if (c->given) {
        *size = 0;
        return nullptr;
    }
    c->given = true;
    *size = c->bytes->size();
    return reinterpret_cast<const char*>(c->bytes->data());
}

}  // namespace

void RoundTrip::SetUp() {
    ResetErrorState();
    g_againCalls = 0;
    L = OpenState();
    ASSERT_NE(L, nullptr);
    const std::pair<const char*, CommandFn> commands[] = {
        {"out", OutCommand}, {"next", NextCommand}, {"fail", FailCommand}, {"jump", JumpCommand}, {"again", AgainCommand}};
    for (const auto& [name, fn] : commands) {
        PushCommand(L, fn, 0);
        SetGlobal(L, name);
    }
}

void RoundTrip::TearDown() {
    CloseState(L);
    ResetErrorState();
    g_output = nullptr;
}

std::string RoundTrip::Run(const std::string& source, const std::map<std::string, std::string>& files) {
    compiled = CompileSnippet(source, files);
    // EXPECT rather than ASSERT, which works only in functions returning void; the marker string
    // then fails a caller that compares the output.
    EXPECT_TRUE(compiled.ok()) << source << "\n" << (compiled.ok() ? "" : compiled.error->Format());
    if (!compiled.ok()) return "<compile error>";
    return Execute();
}

std::string RoundTrip::RunFile(const std::string& path) {
    compiler::CompileOptions options;
    options.constants = &compiler::PlayerConstants();
    compiled = compiler::Compile(path, options);
    EXPECT_TRUE(compiled.ok()) << (compiled.ok() ? "" : compiled.error->Format());
    if (!compiled.ok()) return "<compile error>";
    return Execute();
}

std::string RoundTrip::Execute() {
    EXPECT_EQ(CheckRecord(compiled.main), "");
    std::vector<uint8_t> bytes = compiler::ToBytecode(compiled.main);
    Chunk chunk{&bytes};
    loadCode = LoadChunk(L, ReadOnce, &chunk, "main.kls");
    EXPECT_EQ(loadCode, 0) << "the loader refused the program\n" << Listing(compiled.main);
    if (loadCode != 0) return "<load error>";
    std::string output;
    g_output = &output;
    if (lineBudget > 0) {
        g_linesLeft = lineBudget;
        SetLineHook(L, CountLines);
    }
    code = ProtectedCall(L, 0, 0);
    g_output = nullptr;
    return output;
}

}  // namespace kal::test
