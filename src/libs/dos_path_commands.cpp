// Commands on single paths and path names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/args.h"
#include "libs/dos_commands.h"
#include "libs/dos_errors.h"
#include "libs/dos_examine.h"
#include "libs/dos_files.h"
#include "libs/dos_listing.h"
#include "libs/dos_paths.h"
#include "runtime/error_state.h"

namespace kal {
namespace {

// What FileSize reports for a path that cannot be examined, to tell it from the 0 of an empty file
// or a directory.
constexpr double kNoSize = 4294967295.0;

// Renames without replacing an existing file: a rename never destroys
// another file.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    // With this flag the kernel checks for the target and renames in one step.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // EINVAL and ENOSYS mean the flag or the call is not supported here, so the plain rename below
    // is tried. Other errors, such as EEXIST for a taken name, are final.
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat st;
    // lstat also finds a link whose target is gone, which rename would otherwise replace.
    if (::lstat(to.c_str(), &st) == 0) return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

int ExistsCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    size_t length = 0;
    const char* name = CheckString(L, 1, &length);
    if (length == 0) return kErrWrongUsage;
    // Existence is judged by opening for reading, so a file that cannot be opened counts as
    // missing, and so do directories and pipes. A pipe is not even opened.
    FileHandle* h = KindOfName(name) == NameKind::Pipe ? nullptr : FileOpen(name, kFileRead);
    bool exists = h && !IsDirectoryHandle(h);
    if (h) FileClose(h);
    PushNumber(L, exists ? 1 : 0);
    return 1;
}

int FileSizeCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    std::string path;
    if (!PathArgument(L, 1, &path)) return kErrWrongUsage;
    PathInfo info;
    if (!ExaminePath(ResolveDosPath(path), &info)) PushNumber(L, kNoSize);
    else PushNumber(L, info.isDirectory ? 0 : double(info.size));
    return 1;
}

int IsDirectoryCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    std::string path;
    if (!PathArgument(L, 1, &path)) return kErrWrongUsage;
    PathInfo info;
    if (!ExaminePath(ResolveDosPath(path), &info)) return LockError(path);
    PushNumber(L, info.isDirectory ? 1 : 0);
    return 1;
}

int FilePartCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    PushString(L, FilePart(CheckString(L, 1)));
    return 1;
}

// The directory part with its closing separator; "" when there is none.
int PathPartCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    const char* path = CheckString(L, 1);
    size_t cut = PathPart(path);
    // The cut may fall on the separator, which is then included: with a cut of 3 in "dir/file" the
    // result is "dir/". Without one, path[cut] is an ordinary character or the terminator and
    // nothing is added.
    if (path[cut] == '/' || path[cut] == '\\') ++cut;
    PushLString(L, path, cut);
    return 1;
}

int FullPathCommand(ScriptState* L) {
    CheckArgs(L, 2, 2);
    size_t dirLength = 0, nameLength = 0;
    const char* dir = CheckString(L, 1, &dirLength);
    const char* name = CheckString(L, 2, &nameLength);
    // The two extra bytes hold a separator and the terminator: "ab" and "c" need 2 + 1 + 2 = 5 for
    // "ab/c". The copy below takes the terminator along, because AddPart extends a string already
    // in the buffer.
    std::vector<char> buffer(dirLength + nameLength + 2);
    std::memcpy(buffer.data(), dir, dirLength + 1);
    AddPart(buffer.data(), name, buffer.size());
    PushString(L, buffer.data());
    return 1;
}

int MakeDirectoryCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    std::string path;
    if (!PathArgument(L, 1, &path)) return kErrWrongUsage;
    if (!MakePath(ResolveDosPath(path))) return PathError(kErrCreateDirectory, path);
    return 0;
}

int ChangeDirectoryCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    std::string path;
    if (!PathArgument(L, 1, &path)) return kErrWrongUsage;
    // The working directory belongs to the whole process, so relative paths used later start from
    // the new place.
    if (::chdir(ResolveDosPath(path).c_str()) != 0) return PathError(kErrLockDirectory, path);
    return 0;
}

// The new path is the old path's directory joined with the new name's file
// part; an existing file of that name is never replaced.
int RenameCommand(ScriptState* L) {
    CheckArgs(L, 2, 2);
    std::string from, to;
    bool haveFrom = PathArgument(L, 1, &from);
    bool haveTo = PathArgument(L, 2, &to);
    // Tested only after both arguments are read, so a wrong type in the second is reported even
    // when the first is empty.
    if (!haveFrom || !haveTo) return kErrWrongUsage;
    std::string oldPath = ResolveDosPath(from);
    std::string newPath = JoinPath(oldPath.substr(0, PathPart(oldPath.c_str())), FilePart(to.c_str()));
    // Renaming a file to its own name must stop here, since the rename below would find the target
    // taken and fail.
    if (newPath == oldPath) return 0;
    return RenameNoReplace(oldPath, newPath) ? 0 : kErrRename;
}

int CRC32Command(ScriptState* L) {
    CheckArgs(L, 1, 1);
    std::string path;
    if (!PathArgument(L, 1, &path)) return kErrWrongUsage;
    // Set before the checks, so each failure below carries the path.
    SetErrorArgText(path.c_str());
    // Only a file has bytes to check: a device or a pipe may never end.
    if (KindOfName(path) != NameKind::Regular) return kErrCannotReadFile;
    FileHandle* h = FileOpen(path.c_str(), kFileRead);
    if (!h || IsDirectoryHandle(h)) {
        if (h) FileClose(h);
        return kErrCannotReadFile;
    }
    std::vector<unsigned char> buffer(65536);
    // A null buffer yields the starting value. Each block's result is then fed into the next call,
    // so the sum equals one pass over the whole file while only 64 KiB is held.
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size_t got = FileRead(h, buffer.data(), buffer.size())) crc = crc32(crc, buffer.data(), uInt(got));
    FileClose(h);
    // A double holds every 32-bit value exactly, so no digit of the sum is lost.
    PushNumber(L, double(crc));
    return 1;
}

// Pattern matching is not available: every text fails to match.
int MatchPatternCommand(ScriptState* L) {
    CheckArgs(L, 2, 2);
    // The arguments are still checked, so a wrong type is an error and not a failed match.
    CheckString(L, 1);
    CheckString(L, 2);
    PushNumber(L, 0);
    return 1;
}

}  // namespace kal
