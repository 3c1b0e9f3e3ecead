// DeleteFile: a file, a directory tree, or (path ending in a separator) a
// directory's contents, with an optional progress callback. Links inside a
// tree are deleted as links, never followed.
#include <unistd.h>

#include <string>
#include <vector>

#include "commands/args.h"
#include "libs/dos_callback.h"
#include "libs/dos_commands.h"
#include "libs/dos_errors.h"
#include "libs/dos_examine.h"
#include "libs/dos_listing.h"
#include "libs/dos_paths.h"

namespace kal {
namespace {

constexpr double kDeleteStatus = 0;
constexpr double kDeleteUnprotect = 1;
// A step's outcome: go on, stop the whole command without an error, or an
// error code (1000 and above).
constexpr int kGoOn = 0;
constexpr int kStop = -1;

class Deleter {
public:
    Deleter(ScriptState* L, int callback) : L_(L), callback_(callback) {}

    int File(const std::string& path) {
        PathInfo info;
        if (!ExamineEntry(path, &info)) return kErrDeleteFile;
        if (!info.isLink && (info.flags & kAttrReadOnly)) {
            if (!callback_) return kGoOn;
            CallbackAnswer a = Ask(kDeleteUnprotect, path);
            if (a.error) return a.error;
            if (a.aborted || a.value == -1) return kStop;
            if (a.value == 0) return kGoOn;
            MakeWritable(path);
        }
        if (callback_) {
            CallbackAnswer a = Ask(kDeleteStatus, path);
            if (a.error) return a.error;
            if (a.aborted || a.value == 1) return kStop;
        }
        return ::unlink(path.c_str()) == 0 ? kGoOn : kErrDeleteFile;
    }

    int Directory(const std::string& path, bool contentsOnly) {
        std::vector<DirEntry> entries;
        if (!ListDirectory(path, true, &entries)) return kErrDeleteFile;
        for (const DirEntry& e : entries) {
            std::string full = JoinPath(path, e.name);
            PathInfo info;
            bool realDirectory = ExamineEntry(full, &info) && info.isDirectory;
            int r = realDirectory ? Directory(full, false) : File(full);
            if (r != kGoOn) return r;
        }
        if (!contentsOnly && ::rmdir(path.c_str()) != 0) return kErrDeleteFile;
        return kGoOn;
    }

private:
    CallbackAnswer Ask(double action, const std::string& path) {
        return CallProgressCallback(L_, callback_, {{"action", nullptr, action}, {"file", &path, 0}});
    }

    ScriptState* L_;
    int callback_;  // stack index of the callback, 0 for none
};

}  // namespace

int DeleteFileCommand(ScriptState* L) {
    CheckArgs(L, 1, 2);
    std::string name;
    bool given = PathArgument(L, 1, &name);
    int callback = 0;
    if (ArgType(L, 2) != kTypeNone && ArgType(L, 2) != kTypeNil) {
        CheckFunction(L, 2);
        callback = 2;
    }
    if (!given) return kErrWrongUsage;
    std::string path = ResolveDosPath(name);
    Deleter deleter(L, callback);
    PathInfo info;
    int r;
    if (EndsWithSeparator(name)) {
        // Only the contents; the named directory may be reached through a link.
        if (!ExaminePath(path, &info) || !info.isDirectory) return 0;
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        r = deleter.Directory(path, true);
    } else {
        if (!ExamineEntry(path, &info)) return 0;
        r = info.isDirectory ? deleter.Directory(path, false) : deleter.File(path);
    }
    return r == kStop ? 0 : r;
}

}  // namespace kal
