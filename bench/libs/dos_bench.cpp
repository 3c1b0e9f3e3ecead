// Programs measured by dos_report.sh: reading a file line by line with
// ReadLine and copying a file with CopyFile, each through the machine's
// command calls as a script makes them.
//   dos_bench lines FILE BYTES   writes a text file of lines (not measured)
//   dos_bench readline FILE      reads FILE with ReadLine until Eof
//   dos_bench copy FILE DIR      CopyFile(FILE, DIR)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "startup/player_libraries.h"
#include "runtime/attributes.h"
#include "runtime/release_stages.h"
#include "vm/api.h"

namespace {

using namespace kal;

int MakeLines(const char* path, long bytes) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return 1;
    unsigned seed = 12345;
    for (long written = 0; written < bytes;) {
        seed = seed * 1103515245u + 12345u;
        int length = int((seed >> 16) % 80);
        for (int i = 0; i < length && written < bytes; ++i, ++written) std::fputc('a' + (i % 26), f);
        if (written < bytes) {
            std::fputc('\n', f);
            ++written;
        }
    }
    return std::fclose(f) == 0 ? 0 : 1;
}

int ReadLines(ScriptState* L, const char* path) {
    GetGlobal(L, "openfile");
    PushNumber(L, 1);
    PushString(L, path);
    if (CallFunction(L, 2, 0) != 0) return 1;
    long lines = 0;
    for (;;) {
        GetGlobal(L, "eof");
        PushNumber(L, 1);
        CallFunction(L, 1, 1);
        bool atEnd = ToNumberAt(L, -1) != 0;
        Pop(L, 1);
        if (atEnd) break;
        GetGlobal(L, "readline");
        PushNumber(L, 1);
        if (CallFunction(L, 1, 1) != 0) return 1;
        Pop(L, 1);
        ++lines;
    }
    std::printf("%ld lines\n", lines);
    return 0;
}

int Copy(ScriptState* L, const char* file, const char* dir) {
    GetGlobal(L, "copyfile");
    PushString(L, file);
    PushString(L, dir);
    return CallFunction(L, 2, 0) == 0 ? 0 : 1;
}

int Protected(ScriptState* L) {
    const char* mode = ToStringAt(L, 1);
    const char* a = ToStringAt(L, 2);
    const char* b = GetTop(L) >= 3 ? ToStringAt(L, 3) : nullptr;
    int r = std::strcmp(mode, "readline") == 0 ? ReadLines(L, a) : Copy(L, a, b);
    PushNumber(L, r);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "lines") == 0) return MakeLines(argv[2], std::atol(argv[3]));
    bool readline = argc == 3 && std::strcmp(argv[1], "readline") == 0;
    bool copy = argc == 4 && std::strcmp(argv[1], "copy") == 0;
    if (!readline && !copy) {
        std::fprintf(stderr, "usage: dos_bench lines FILE BYTES | readline FILE | copy FILE DIR\n");
        return 2;
    }
    SetAttributes(nullptr, {{kAttrQuiet, 1}});
    ScriptState* L = OpenState();
    if (!L || OpenPlayerLibraries(L) != 0) return 1;
    PushCommand(L, Protected, 0);
    for (int i = 1; i < argc; ++i) PushString(L, argv[i]);
    ErrorCode code = ProtectedCall(L, argc - 1, 1);
    int r = code ? 1 : int(ToNumberAt(L, -1));
    if (code) std::fprintf(stderr, "error %d\n", code);
    RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::LibraryStagesEnd);
    CloseState(L);
    return r;
}
