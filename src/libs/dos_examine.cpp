/*
 * Describes a path from a single statx call and changes its mode and times. The two examining
 * functions differ only in whether a link at the end of the path is followed; the changing
 * functions follow it, so they alter the target.
 */
#include "libs/dos_examine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "runtime/file_layer.h"

namespace kal {
namespace {

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

// Normal is given only when no other flag applies: mode 0444 on ".x" gives 32768 + 128 = 32896,
// mode 0644 on "x" gives 65536. The names "." and ".." do not count as hidden.
uint32_t FlagsOf(const std::string& path, mode_t mode) {
    uint32_t flags = 0;
    if ((mode & kAnyWrite) == 0) flags |= kAttrReadOnly;
    std::string name = FilePart(path.c_str());
    if (!name.empty() && name.back() == '/') name.pop_back();
    if (name.size() > 1 && name[0] == '.' && name != "..") flags |= kAttrHidden;
    return flags ? flags : kAttrNormal;
}

bool Examine(const std::string& path, PathInfo* info, int atFlags) {
    struct statx st;
    if (::statx(AT_FDCWD, path.c_str(), atFlags, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return false;
    *info = PathInfo{};
    info->isDirectory = S_ISDIR(st.stx_mode);
    info->isLink = S_ISLNK(st.stx_mode);
    info->isRegular = S_ISREG(st.stx_mode);
    info->size = st.stx_size;
    info->mode = st.stx_mode;
    info->device = makedev(st.stx_dev_major, st.stx_dev_minor);
    info->inode = st.stx_ino;
    info->flags = FlagsOf(path, st.stx_mode);
    info->accessed = st.stx_atime.tv_sec;
    info->accessedNs = st.stx_atime.tv_nsec;
    info->modified = st.stx_mtime.tv_sec;
    info->modifiedNs = st.stx_mtime.tv_nsec;
    info->created = (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : st.stx_ctime.tv_sec;
    return true;
}

// The mask drops the file type bits that stat puts in the same number: 0100644 becomes 0644.
bool ChangeMode(const std::string& path, mode_t mode) { return ::chmod(path.c_str(), mode & 07777) == 0; }

}  // namespace

bool ExaminePath(const std::string& path, PathInfo* info) { return Examine(path, info, 0); }
bool ExamineEntry(const std::string& path, PathInfo* info) { return Examine(path, info, AT_SYMLINK_NOFOLLOW); }

bool ApplyAttributeFlags(const std::string& path, uint32_t flags) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    bool readOnly = !(flags & kAttrNormal) && (flags & kAttrReadOnly);
    // Normal wins when both flags are given. A file without write bits is left alone, so no chmod
    // can fail for want of ownership.
    if (readOnly) return (st.st_mode & kAnyWrite) == 0 || ChangeMode(path, st.st_mode & ~kAnyWrite);
    // Only the owner's bit comes back, so 0444 becomes 0644 and 0440 becomes 0640.
    if ((st.st_mode & kAnyWrite) == 0) return ChangeMode(path, st.st_mode | S_IWUSR);
    return true;
}

bool MakeWritable(const std::string& path) { return ApplyAttributeFlags(path, kAttrNormal); }

bool SetPathTimes(const std::string& path, time_t accessed, long accessedNs, time_t modified, long modifiedNs) {
    struct timespec times[2] = {{accessed, accessedNs}, {modified, modifiedNs}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace kal
