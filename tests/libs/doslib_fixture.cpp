/*
 * Compiles script text to bytecode in memory, loads it into a fresh interpreter state and collects
 * what the script prints. SetUp enters the scratch directory, opens the state and registers out
 * and err; Run may then be called several times on that state, so open files and memory blocks
 * carry over from one run to the next. Output travels through one global pointer, set only around
 * the protected call. TearDown releases the libraries before it closes the state, then resets the
 * shared error and attribute state for the next test.
 */
#include "libs/doslib_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "startup/player_libraries.h"
#include "compiler/compiler.h"
#include "compiler/player_constants.h"
#include "runtime/attributes.h"
#include "runtime/error_report.h"
#include "runtime/error_state.h"
#include "runtime/release_stages.h"
#include "vm/api.h"

namespace kal::test {
namespace {

// Points to a local string of Run and is null outside the protected call, so out() may run only
// while Run executes the script.
std::string* g_output = nullptr;

void AppendEscaped(std::string& out, const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        // Without the unsigned type, bytes from 0x80 up could turn negative and print as more than
        // two hex digits. The length is passed in, so zero bytes appear as \x00 instead of ending
        // the text.
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
}

int OutCommand(ScriptState* L) {
    int n = GetTop(L);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) *g_output += " ";
        int t = TypeAt(L, i);
        if (t == kTypeTable) *g_output += "table";
        else if (t == kTypeFunction) *g_output += "function";
        else if (t == kTypeNil) *g_output += "nil";
        else if (const char* s = ToStringAt(L, i)) AppendEscaped(*g_output, s, StringLengthAt(L, i));
        else *g_output += "?";
    }
    *g_output += "\n";
    return 0;
}

int ErrCommand(ScriptState* L) {
    if (Errors.lastCommandError == 0) {
        PushString(L, "0");
        return 1;
    }
    char text[1024];
    FormatErrorText(Errors.lastCommandError, text, sizeof text);
    PushString(L, (std::to_string(Errors.lastCommandError) + " " + text).c_str());
    return 1;
}

struct Chunk {
    const std::vector<uint8_t>* bytes;
    bool given = false;
};

// Hands over the whole buffer on the first call and reports the end with a null pointer and size 0
// on the next. The bytes are only borrowed, so the vector must outlive the load.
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

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

void ScriptTest::SetUp() {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    previousDirectory_ = cwd;
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    ResetErrorState();
    ResetAttributes();
    SetAttributes(nullptr, {{kAttrQuiet, 1}});
    L = OpenState();
    ASSERT_NE(L, nullptr);
    ASSERT_EQ(OpenPlayerLibraries(L), 0);
    PushCommand(L, OutCommand, 0);
    SetGlobal(L, "out");
    PushCommand(L, ErrCommand, 0);
    SetGlobal(L, "err");
    SetErrorQueryCommand(L, ErrCommand);
    Errors.trapping = false;
}

void ScriptTest::ReleaseLibraries() { RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::LibraryStagesEnd); }

// Runs even when an assertion in SetUp stopped it halfway, hence the checks for a null state and
// an empty directory name.
void ScriptTest::TearDown() {
    ReleaseLibraries();
    if (L) CloseState(L);
    ClearCommandLibraries();
    ResetErrorState();
    ResetAttributes();
    g_output = nullptr;
    if (!previousDirectory_.empty()) {
        EXPECT_EQ(chdir(previousDirectory_.c_str()), 0);
    }
}

std::string ScriptTest::Run(const std::string& source) {
    compiler::CompileOptions options;
    // Gives the compiler the table from which it resolves #NAME constants in the script.
    options.constants = &compiler::PlayerConstants();
    compiler::CompileResult compiled = compiler::CompileText("main.kls", source, options);
    EXPECT_TRUE(compiled.ok()) << source << "\n" << (compiled.ok() ? "" : compiled.error->Format());
    if (!compiled.ok()) return "<compile error>";
    std::vector<uint8_t> bytes = compiler::ToBytecode(compiled.main);
    Chunk chunk{&bytes};
    ErrorCode loaded = LoadChunk(L, ReadOnce, &chunk, "main.kls");
    EXPECT_EQ(loaded, 0);
    if (loaded != 0) return "<load error>";
    std::string output;
    g_output = &output;
    code = ProtectedCall(L, 0, 0);
    g_output = nullptr;
    // Drops the text of an earlier failed run, so that after a success the message is empty.
    message.clear();
    if (code) {
        char text[1024];
        FormatErrorText(code, text, sizeof text);
        message = text;
    }
    return output;
}

}  // namespace kal::test
