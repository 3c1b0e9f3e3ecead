// Fuzz target: runs a sequence of memblock and file-handle commands decoded
// from the input, with arguments at and around every boundary, through the
// machine's command calls. Files live in a private scratch directory and
// their names come from a fixed list below it; the pure path-name commands and the
// time texts of SetFileAttributes get text from the input.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "startup/player_libraries.h"
#include "libs/dos_files.h"
#include "libs/memblock_blocks.h"
#include "runtime/attributes.h"
#include "runtime/error_state.h"
#include "runtime/file_layer.h"
#include "vm/api.h"

namespace {

using namespace kal;

struct Input {
    const uint8_t* p;
    size_t left;
    int Byte() {
        if (!left) return 0;
        --left;
        return *p++;
    }
    // Small numbers mostly, every boundary sometimes.
    double Number() {
        static const double kEdges[] = {-2147483648.0, -65536, -2, -1, 0, 1, 2, 3, 4, 7, 8, 15, 16, 17,
                                        255, 256, 65535, 2147483647.0, 4294967295.0, 1e300, -0.5, 0.5};
        int b = Byte();
        if (b < 128) return b % 40 - 4;
        return kEdges[b % (sizeof kEdges / sizeof kEdges[0])];
    }
    std::string Text() {
        size_t n = size_t(Byte() % 24);
        std::string s;
        while (n-- && left) s += char(Byte());
        return s;
    }
};

// Below the scratch directory (the current directory is left alone: the
// fuzzer reads and writes its own files relative to it).
const char* const kNames[] = {"a.bin", "b.txt", "dir", "dir/c.bin", "dir\\C.bin", "", ".hidden"};
std::string g_names[7];
const char* const kCommands[] = {
    "allocmem", "freemem", "peek", "poke", "fillmem", "copymem", "readmem", "writemem", "dumpmem",
    "openfile", "closefile", "eof", "filepos", "filelength", "seek", "readchr", "readshort", "readint",
    "readfloat", "readline", "readstring", "writechr", "writeshort", "writeint", "writefloat", "writeline",
    "writestring", "filepart", "pathpart", "fullpath", "setfileattributes", "getfileattributes",
    "makedirectory", "filesize", "crc32", "exists"};
constexpr int kCommandCount = sizeof kCommands / sizeof kCommands[0];

std::string g_scratch;

void RemoveScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(g_scratch, ignored);
}

ScriptState* Machine() {
    static ScriptState* L = [] {
        std::string pattern = TempDirectory() + "/kal-dosfuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) abort();
        g_scratch = pattern;
        for (int i = 0; i < 7; ++i) g_names[i] = *kNames[i] ? g_scratch + "/" + kNames[i] : "";
        std::atexit(RemoveScratch);
        SetAttributes(nullptr, {{kAttrQuiet, 1}});
        ScriptState* s = OpenState();
        if (!s || OpenPlayerLibraries(s) != 0) abort();
        return s;
    }();
    return L;
}

// Commands whose path arguments could name any file: their paths always
// come from g_names (numbers would turn into relative names).
bool NamesFiles(const std::string& c) {
    return c == "setfileattributes" || c == "getfileattributes" || c == "makedirectory" || c == "filesize" ||
           c == "crc32" || c == "exists";
}

void PushTimeTable(ScriptState* L, Input& in) {
    PushNewTable(L);
    const char* fields[] = {"time", "lastaccesstime", "creationtime", "flags"};
    PushString(L, fields[in.Byte() % 4]);
    std::string t = in.Byte() & 1 ? "05-Jan-2008 13:45:09" : in.Text();
    if (!t.empty() && (in.Byte() & 1)) t[in.Byte() % t.size()] = char(in.Byte());
    PushLString(L, t.data(), t.size());
    RawSetAt(L, -3);
}

void PushArgument(ScriptState* L, Input& in, const std::string& command, int position) {
    if (NamesFiles(command)) {
        if (position == 1 && command == "setfileattributes") PushTimeTable(L, in);
        else PushString(L, g_names[in.Byte() % 7].c_str());
        return;
    }
    if (command == "openfile" && position == 1) {
        PushString(L, g_names[in.Byte() % 7].c_str());
        return;
    }
    // Blocks stay small, so that fills and dumps of whole blocks stay quick.
    if (command == "allocmem" && position == 1) {
        PushNumber(L, in.Byte() * 4 - 8);
        return;
    }
    // The first argument of a file or block command is mostly a valid number.
    if (position == 0 && (in.Byte() & 3)) {
        PushNumber(L, in.Byte() % 3);
        return;
    }
    int kind = in.Byte() % 8;
    if (kind == 0) PushNil(L);
    else if (kind <= 2) PushString(L, in.Text().c_str());
    else if (kind == 3) PushTimeTable(L, in);
    else PushNumber(L, in.Number());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScriptState* L = Machine();
    Errors.trapping = false;
    Input in{data, size};
    // DumpMem's lines go nowhere while the input runs.
    std::fflush(stdout);
    int savedOut = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    for (int step = 0; step < 64 && in.left; ++step) {
        std::string command = kCommands[in.Byte() % kCommandCount];
        GetGlobal(L, command.c_str());
        int args = in.Byte() % 6;
        for (int i = 0; i < args; ++i) PushArgument(L, in, command, i);
        ProtectedCall(L, args, 0);
        SetTop(L, 0);
    }
    ReleaseDosFiles();
    ReleaseMemoryBlocks();
    std::fflush(stdout);
    dup2(savedOut, 1);
    close(savedOut);
    ResetErrorState();
    return 0;
}
