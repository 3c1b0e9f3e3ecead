/*
 * Lists directories in a fixed order and creates chains of directories one prefix at a time. Entry
 * kinds come from readdir where it knows them, and only links and unknown kinds cost an extra
 * stat. Both sorts use the same comparison, so they agree on the order.
 */
#include "libs/dos_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "libs/dos_paths.h"

namespace kal {
namespace {

// Letters compare in upper case, and a name that is the beginning of another comes first. The
// final byte comparison puts "README" before "readme", so differing names never tie and the order
// does not depend on what readdir returned first.
int CompareIgnoringCase(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = std::toupper(static_cast<unsigned char>(a[i]));
        int cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

bool Before(const std::string& a, const std::string& b) { return CompareIgnoringCase(a, b) < 0; }

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void SortIgnoringCase(std::vector<std::string>& names) { std::sort(names.begin(), names.end(), Before); }

bool ListDirectory(const std::string& path, bool withHidden, std::vector<DirEntry>* entries) {
    entries->clear();
    DIR* d = ::opendir(path.empty() ? "." : path.c_str());
    if (!d) return false;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (name[0] == '.' && !withHidden) continue;
        bool dir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) dir = IsDirectory(JoinPath(path, name));
        entries->push_back({std::move(name), dir});
    }
    ::closedir(d);
    std::sort(entries->begin(), entries->end(),
              [](const DirEntry& a, const DirEntry& b) { return Before(a.name, b.name); });
    return true;
}

bool MakePath(const std::string& path) {
    if (path.empty()) return false;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        // Empty parts are skipped: "/a//b" tries "/a" and then "/a//b", never "" or "/a/".
        if (next > 0 && next > pos) {
            std::string prefix = path.substr(0, next);
            struct stat st;
            // Another process may create the directory between stat and mkdir, so EEXIST still
            // counts as success when a directory is there.
            if (::stat(prefix.c_str(), &st) == 0) {
                if (!S_ISDIR(st.st_mode)) return false;
            } else if (::mkdir(prefix.c_str(), 0777) != 0 && !(errno == EEXIST && IsDirectory(prefix))) {
                return false;
            }
        }
        pos = next + 1;
    }
    return true;
}

}  // namespace kal
