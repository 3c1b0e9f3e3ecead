// CopyFile: a file into a directory (optionally under a new name), or a
// directory's tree below another, with an optional progress callback.
#include <climits>
#include <cstdlib>
#include <string>

#include "commands/args.h"
#include "libs/dos_commands.h"
#include "libs/dos_copy.h"
#include "libs/dos_errors.h"
#include "libs/dos_examine.h"
#include "libs/dos_listing.h"
#include "libs/dos_paths.h"
#include "runtime/file_layer.h"

namespace kal {
namespace {

std::string RealPath(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// Whether the directory inner is outer or lies below it (a tree copied
// into itself would never end).
bool IsWithin(const std::string& inner, const std::string& outer) {
    std::string a = RealPath(inner), b = RealPath(outer);
    if (a.empty() || b.empty()) return false;
    return a == b || (a.compare(0, b.size(), b) == 0 && (b == "/" || a[b.size()] == '/'));
}

}  // namespace

int CopyFileCommand(ScriptState* L) {
    CheckArgs(L, 2, 4);
    std::string source, destination;
    bool haveSource = PathArgument(L, 1, &source);
    bool haveDestination = PathArgument(L, 2, &destination);
    std::string newName = OptString(L, 3, "");
    int callback = 0;
    if (ArgType(L, 4) != kTypeNone && ArgType(L, 4) != kTypeNil) {
        CheckFunction(L, 4);
        callback = 4;
    }
    if (!haveSource || !haveDestination) return kErrWrongUsage;

    std::string from = ResolveDosPath(source), into = ResolveDosPath(destination);
    PathInfo info;
    if (!ExaminePath(from, &info)) return LockError(source);
    if (info.isDirectory && !newName.empty()) return kErrWrongUsage;
    if (!MakePath(into)) return PathError(kErrCreateDirectory, destination);
    PathInfo target;
    if (!ExaminePath(into, &target)) return LockError(destination);

    Copier copier(L, callback);
    int r;
    if (info.isDirectory) {
        if (IsWithin(into, from)) return kErrWrongUsage;
        r = copier.Tree(from, into);
    } else {
        // The name is matched without regard to case like any other.
        const char* name = newName.empty() ? FilePart(from.c_str()) : FilePart(newName.c_str());
        r = copier.File(from, ResolveDosPath(JoinPath(destination, name)));
    }
    return r == kCopyStop ? 0 : r;
}

}  // namespace kal
