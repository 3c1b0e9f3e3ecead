/*
 * Copies single files and whole trees for the script library. Copier::Tree walks the source and
 * hands files to Copier::File, which first puts its questions to the callback, then copies the
 * data, sets permissions and times, and renames the result into place. Both return kCopyGoOn,
 * kCopyStop or an error code, and Tree ends at the first result other than kCopyGoOn.
 */
#include "libs/dos_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "libs/dos_callback.h"
#include "libs/dos_copy_data.h"
#include "libs/dos_errors.h"
#include "libs/dos_examine.h"
#include "libs/dos_files.h"
#include "libs/dos_listing.h"
#include "libs/dos_paths.h"
#include "runtime/file_layer.h"

namespace kal {
namespace {

constexpr double kCopyStatus = 0;
constexpr double kCopyOverwrite = 1;
constexpr double kCopyUnprotect = 2;
constexpr size_t kStatusBlock = 16384;
constexpr size_t kQuietBlock = size_t(64) << 20;

// The open source and the temporary destination; what is not committed is
// closed and removed, whichever way the copy ends (a callback's error too).
struct CopyFiles {
    int in = -1, out = -1;
    std::string temp;
    ~CopyFiles() {
        if (in >= 0) ::close(in);
        if (out >= 0) ::close(out);
        // An empty name means there is nothing to remove: no file was created, or it has been
        // renamed.
        if (!temp.empty()) ::unlink(temp.c_str());
    }
};

int OpenRegularFile(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, so the type check below
    // can reject it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A new file beside destination, named ".<name>.XXXXXX".
int CreateTemporary(const std::string& destination, std::string* temp) {
    // Using the destination's own directory keeps the later rename within one directory.
    std::string dir = destination.substr(0, PathPart(destination.c_str()));
    std::vector<char> name;
    std::string pattern = JoinPath(dir, "." + std::string(FilePart(destination.c_str())) + ".XXXXXX");
    // mkostemp writes the chosen name over the X characters, so it needs a writable array ending
    // in a null.
    name.assign(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    // Set only on success, so the clean-up never unlinks a name this copy did not create.
    if (fd >= 0) *temp = name.data();
    return fd;
}

void CopyTimes(int fd, const PathInfo& from) {
    // futimens takes the access time first, then the modification time.
    struct timespec times[2] = {{from.accessed, from.accessedNs}, {from.modified, from.modifiedNs}};
    ::futimens(fd, times);
}

}  // namespace

// kCopyGoOn covers a skipped file as well as a copied one, so a tree copy carries on after either.
int Copier::File(const std::string& source, const std::string& destination) {
    std::string sourceFull = AbsolutePath(source);
    auto ask = [&](double action) {
        if (action == kCopyUnprotect)
            return CallProgressCallback(L_, callback_, {{"action", nullptr, action}, {"destination", &destination, 0}});
        return CallProgressCallback(L_, callback_, {{"action", nullptr, action}, {"source", &sourceFull, 0},
                                                     {"destination", &destination, 0}});
    };

    PathInfo existing;
    if (ExamineEntry(destination, &existing)) {
        if (callback_) {
            CallbackAnswer a = ask(kCopyOverwrite);
            if (a.error) return a.error;
            if (a.aborted || a.value == -1) return kCopyStop;
            // An answer of 0 skips this file only, while -1 above ends the whole copy.
            if (a.value == 0) return kCopyGoOn;
        }
        if (!existing.isLink && (existing.flags & kAttrReadOnly)) {
            // With nobody to ask, a read-only destination is left as it is and the copy goes on.
            if (!callback_) return kCopyGoOn;
            CallbackAnswer a = ask(kCopyUnprotect);
            if (a.error) return a.error;
            if (a.aborted || a.value == -1) return kCopyStop;
            if (a.value == 0) return kCopyGoOn;
            // The renamed copy replaces the protected file as a whole.
        }
    }

    CopyFiles files;
    PathInfo from;
    files.in = OpenRegularFile(source);
    if (files.in < 0 || !ExaminePath(source, &from)) return PathError(kErrCannotReadFile, source);
    files.out = CreateTemporary(destination, &files.temp);
    if (files.out < 0) return PathError(kErrCannotWriteFile, destination);

    // The status function can only return true or false to the data copy, so it leaves the reason
    // for stopping here for the Stopped case.
    int outcome = kCopyGoOn;
    std::function<bool(uint64_t)> status;
    if (callback_) {
        status = [&](uint64_t copied) {
            CallbackAnswer a = CallProgressCallback(
                L_, callback_,
                {{"action", nullptr, kCopyStatus}, {"source", &sourceFull, 0}, {"destination", &destination, 0},
                 {"copied", nullptr, double(copied)}, {"filesize", nullptr, double(from.size)}});
            // Here 1 stops the copy, unlike the questions above, where -1 does. A result that is
            // not a number is an error.
            if (a.error) outcome = a.error;
            else if (a.aborted || (a.isNumber && a.value == 1)) outcome = kCopyStop;
            else if (!a.isNumber) outcome = kErrCallbackNumber;
            return outcome == kCopyGoOn;
        };
    }
    switch (CopyFileData(files.in, files.out, callback_ ? kStatusBlock : kQuietBlock, status)) {
    case CopyStatus::Done: break;
    case CopyStatus::Stopped: return outcome;
    case CopyStatus::ReadFailed: return kErrShortRead;
    case CopyStatus::WriteFailed: return kErrShortWrite;
    }
    ::fchmod(files.out, from.mode & 0777);
    // Done after the data is written, since writing would change the modification time again.
    CopyTimes(files.out, from);
    int out = files.out;
    // Cleared before the close so that the destructor cannot close the descriptor a second time,
    // even when this close fails.
    files.out = -1;
    // A close can still report a failed write; temp is still set, so the file is then removed.
    if (::close(out) != 0) return kErrShortWrite;
    if (std::rename(files.temp.c_str(), destination.c_str()) != 0) return PathError(kErrCannotWriteFile, destination);
    // Cleared only after the rename has succeeded; until then the destructor removes the file.
    files.temp.clear();
    return kCopyGoOn;
}

// The destination directory must already exist, and its own times and permissions are not changed
// to the source's here.
int Copier::Tree(const std::string& source, const std::string& destination) {
    std::vector<DirEntry> entries;
    if (!ListDirectory(source, true, &entries)) return PathError(kErrCannotReadFile, source);
    for (const DirEntry& e : entries) {
        std::string from = JoinPath(source, e.name), to = JoinPath(destination, e.name);
        PathInfo info;
        if (!ExamineEntry(from, &info)) return PathError(kErrCannotReadFile, from);
        int r = kCopyGoOn;
        if (info.isDirectory) {
            PathInfo there;
            // An existing directory is merged into, but anything else under that name is an error.
            // A new one starts with mode 0700, so it can be filled even if the source's mode
            // forbids writing.
            if (ExamineEntry(to, &there) ? !there.isDirectory : ::mkdir(to.c_str(), 0700) != 0)
                return PathError(kErrCreateDirectory, to);
            r = Tree(from, to);
            if (r == kCopyGoOn) {
                ::chmod(to.c_str(), info.mode & 0777);
                // Set last, because creating entries inside updates the directory's modification
                // time.
                SetPathTimes(to, info.accessed, info.accessedNs, info.modified, info.modifiedNs);
            }
        } else if (info.isRegular || (info.isLink && ExaminePath(from, &info) && info.isRegular)) {
            r = File(from, to);
        }
        if (r != kCopyGoOn) return r;
    }
    return kCopyGoOn;
}

}  // namespace kal
