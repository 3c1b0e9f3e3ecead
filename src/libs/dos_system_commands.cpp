// Running programs, temporary file names and volume information.
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "commands/args.h"
#include "libs/dos_commands.h"
#include "libs/dos_errors.h"
#include "libs/dos_files.h"
#include "libs/dos_paths.h"
#include "libs/dos_process.h"
#include "libs/truncated_args.h"
#include "libs/dos_volume.h"
#include "runtime/error_state.h"
#include "runtime/file_layer.h"

namespace kal {
namespace {

constexpr int kFreeSpace = 1;
constexpr size_t kVolumeNameMax = 255;

// Reads and checks the command line of Execute and Run.
ErrorCode CommandLineArgument(ScriptState* L, std::string* line) {
    CheckArgs(L, 1, 1);
    std::string program;
    // CommandProgram fails only on a missing closing quote, so an unbalanced name is refused
    // before any shell starts.
    if (!PathArgument(L, 1, line) || !CommandProgram(*line, &program)) return kErrWrongUsage;
    // The program name is recorded before the start is tried, so it is already set when the caller
    // returns kErrCannotOpen.
    SetErrorArgText(program.c_str());
    return 0;
}

}  // namespace

int ExecuteCommand(ScriptState* L) {
    std::string line;
    if (ErrorCode code = CommandLineArgument(L, &line)) return code;
    // Success means that the shell was started and has ended; the exit status of the command is
    // not passed on.
    return RunAndWait(line) ? 0 : kErrCannotOpen;
}

int RunCommand(ScriptState* L) {
    std::string line;
    if (ErrorCode code = CommandLineArgument(L, &line)) return code;
    return RunDetached(line) ? 0 : kErrCannotOpen;
}

// A new empty file in the temporary directory; deleted when the player ends.
int GetTempFileNameCommand(ScriptState* L) {
    CheckArgs(L, 0, 0);
    std::string pattern = TempDirectory() + "/kalXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp replaces the X characters in place and creates the file, hence the writable,
    // zero-terminated copy of pattern.
    int fd = ::mkstemp(name.data());
    if (fd < 0) return PathError(kErrCannotWriteFile, pattern);
    ::close(fd);
    RegisterTempFile(name.data());
    PushString(L, name.data());
    return 1;
}

int GetVolumeNameCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    std::string path, name;
    if (!PathArgument(L, 1, &path)) return kErrWrongUsage;
    if (!VolumeName(ResolveDosPath(path), &name)) return LockError(path);
    // Longer mount paths are cut to their first 255 bytes.
    if (name.size() > kVolumeNameMax) name.resize(kVolumeNameMax);
    PushString(L, name.c_str());
    return 1;
}

int GetVolumeInfoCommand(ScriptState* L) {
    CheckArgs(L, 2, 2);
    std::string path;
    bool given = PathArgument(L, 1, &path);
    int kind = TruncatedArg(L, 2);
    // Both arguments are read before a failed path argument is reported.
    if (!given) return kErrWrongUsage;
    uint64_t freeBytes = 0, totalBytes = 0;
    if (!VolumeSpace(ResolveDosPath(path), &freeBytes, &totalBytes)) return LockError(path);
    // Any kind other than 1 yields the used space: with 100 bytes in total and 30 free, the result
    // is 70. Free space counts only blocks open to unprivileged users, so reserved blocks show up
    // as used.
    PushNumber(L, double(kind == kFreeSpace ? freeBytes : totalBytes - freeBytes));
    return 1;
}

}  // namespace kal
