/*
 * Turns the names scripts use into paths the system can open, and classifies what such a path
 * refers to. Names starting with "PROGDIR:" are resolved here against the directory of
 * ProgramPath(), one component at a time with a case-insensitive fallback; other names go to
 * ResolveFileName. KindOfName resolves a name first and then asks the system about it, while
 * AbsolutePath works on a path that is already resolved. Nothing is cached, so each call reflects
 * the file system as it is at that moment.
 */
#include "libs/dos_paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "runtime/file_layer.h"

namespace kal {
namespace {

bool Exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as an exact match.
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of dir whose name equals name without regard to case.
bool FindIgnoringCase(const std::string& dir, const std::string& name, std::string* found) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    bool ok = false;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            *found = e->d_name;
            ok = true;
            break;
        }
    }
    ::closedir(d);
    return ok;
}

// base + '/' + rest, each component of rest that does not exist with its
// exact case replaced by a case-insensitive match; from the first component
// without a match on, the rest is kept as given.
std::string MatchBelow(const std::string& base, const std::string& rest) {
    std::string done = base;
    size_t pos = 0;
    while (pos < rest.size()) {
        size_t next = rest.find('/', pos);
        if (next == std::string::npos) next = rest.size();
        std::string part = rest.substr(pos, next - pos);
        std::string candidate = JoinPath(done, part);
        if (!part.empty() && part != "." && part != ".." && !Exists(candidate)) {
            std::string found;
            // An empty done means the current directory, which opendir needs spelled as ".".
            // Returning here keeps the unmatched tail as written, so a file about to be created
            // gets the case the script gave.
            if (!FindIgnoringCase(done.empty() ? "." : done, part, &found)) return JoinPath(done, rest.substr(pos));
            candidate = JoinPath(done, found);
        }
        done = candidate;
        pos = next + 1;
    }
    // The loop drops a final '/', since "a/" yields only the component "a"; it is put back here.
    if (!rest.empty() && rest.back() == '/' && (done.empty() || done.back() != '/')) done += '/';
    return done;
}

}  // namespace

bool EndsWithSeparator(const std::string& name) {
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string ResolveDosPath(const std::string& name) {
    // The prefix is matched with exact case; a name shorter than eight characters simply compares
    // unequal.
    if (name.compare(0, 8, "PROGDIR:") != 0) return ResolveFileName(name);
    const std::string& program = ProgramPath();
    std::string dir = program.substr(0, PathPart(program.c_str()));
    if (dir.empty()) dir = ".";
    std::string rest = name.substr(8);
    for (char& c : rest)
        if (c == '\\') c = '/';
    // After "PROGDIR:/" one slash is dropped and the remainder is joined as written, without case
    // matching.
    if (!rest.empty() && rest[0] == '/') return JoinPath(dir, rest.substr(1));
    return MatchBelow(dir, rest);
}

NameKind KindOfName(const std::string& name) {
    std::string path;
    if (name.compare(0, 8, ":::chunk") == 0) {
        size_t at = name.find('@');
        if (at == std::string::npos) return NameKind::Missing;
        // For a chunk name, the file looked up is what follows the first '@'.
        path = ResolveFileName(name.substr(at + 1));
    } else {
        path = ResolveDosPath(name);
    }
    struct stat st;
    // stat follows links, so a link is reported as the kind of its target, and a dangling one as
    // Missing.
    if (::stat(path.c_str(), &st) != 0) return NameKind::Missing;
    if (S_ISREG(st.st_mode)) return NameKind::Regular;
    if (S_ISDIR(st.st_mode)) return NameKind::Directory;
    if (S_ISFIFO(st.st_mode)) return NameKind::Pipe;
    return NameKind::Other;
}

std::string AbsolutePath(const std::string& path) {
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        std::vector<char> cwd(4096);
        // If the current directory cannot be read, the path comes back unchanged and may still be
        // relative.
        if (!::getcwd(cwd.data(), cwd.size())) return path;
        full = JoinPath(cwd.data(), path);
    }
    std::vector<std::string> parts;
    size_t pos = 1;
    while (pos <= full.size()) {
        size_t next = full.find('/', pos);
        if (next == std::string::npos) next = full.size();
        std::string part = full.substr(pos, next - pos);
        if (part == "..") {
            // ".." at the root is ignored. From "/home/u", the path "../a/./b" leaves the parts
            // home, a, b and gives "/home/a/b".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = next + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

}  // namespace kal
