// Examining and changing a path on the system: kind, size, attribute flags
// and times. Attribute flags as scripts see them: FILEATTR_READONLY when
// nobody may write the file, FILEATTR_HIDDEN for a name beginning with '.',
// FILEATTR_NORMAL when neither applies; archive, system and the permission
// bits are accepted and ignored when set.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace kal {

inline constexpr uint32_t kAttrReadOnly = 32768;
inline constexpr uint32_t kAttrHidden = 128;
inline constexpr uint32_t kAttrNormal = 65536;

struct PathInfo {
    bool isDirectory = false;
    bool isLink = false;  // only set by ExamineEntry
    bool isRegular = false;
    uint64_t size = 0;
    mode_t mode = 0;
    dev_t device = 0;
    ino_t inode = 0;
    uint32_t flags = 0;
    // Seconds since 1970; creation is the birth time where the file system
    // keeps one, else the status change time.
    time_t created = 0, accessed = 0, modified = 0;
    long accessedNs = 0, modifiedNs = 0;
};

// "Locks" the path: false when it does not exist. Follows links.
bool ExaminePath(const std::string& path, PathInfo* info);
// The same for a directory entry: a link is reported as itself (isLink).
bool ExamineEntry(const std::string& path, PathInfo* info);

// Applies script attribute flags: FILEATTR_NORMAL, or flags without
// FILEATTR_READONLY, make a read-only file writable by its owner;
// FILEATTR_READONLY takes every write permission away.
bool ApplyAttributeFlags(const std::string& path, uint32_t flags);
// Gives the owner write permission (a "cleared" read-only attribute).
bool MakeWritable(const std::string& path);
// Writes the access and modification times (the system keeps the birth
// time itself and gives no way to change it).
bool SetPathTimes(const std::string& path, time_t accessed, long accessedNs, time_t modified, long modifiedNs);

}  // namespace kal
