#include "libs/dos_volume.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <climits>
#include <cstdlib>

namespace kal {

// Walks up from the path while the parent lies on the same device.
bool VolumeName(const std::string& path, std::string* name) {
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return false;
    const std::string full = buffer;
    struct stat st;
    if (::stat(full.c_str(), &st) != 0) return false;
    // The mount point is full cut at `end` (1 for the root).
    size_t end = S_ISDIR(st.st_mode) ? full.size() : full.find_last_of('/');
    if (end == 0) end = 1;
    while (end > 1) {
        size_t slash = full.find_last_of('/', end - 1);
        size_t parentEnd = slash == 0 ? 1 : slash;
        struct stat up;
        if (::stat(full.substr(0, parentEnd).c_str(), &up) != 0 || up.st_dev != st.st_dev) break;
        end = parentEnd;
    }
    *name = full.substr(0, end);
    return true;
}

bool VolumeSpace(const std::string& path, uint64_t* freeBytes, uint64_t* totalBytes) {
    struct statvfs vfs;
    if (::statvfs(path.c_str(), &vfs) != 0) return false;
    *freeBytes = uint64_t(vfs.f_bavail) * vfs.f_frsize;
    *totalBytes = uint64_t(vfs.f_blocks) * vfs.f_frsize;
    return true;
}

}  // namespace kal
