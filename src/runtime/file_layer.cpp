/*
 * Opens, reads, writes and positions files through a handle that wraps a stdio stream. FileOpen
 * turns a name into a real path by its prefix, and for a ":::chunk" name it also confines the
 * handle to a byte range of a larger file. From then on the handle's position is counted from
 * base, and the read, write and seek calls keep it in step with the stream, so code that moves the
 * stream directly would break the range checks. The path helpers serve FileOpen and work on plain
 * strings.
 */
#include "runtime/file_layer.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/error_state.h"
#include "runtime/memory.h"

namespace kal {
namespace {

// Resolved once, on first use; the mutable reference lets the testing setter replace it. readlink
// does not terminate its result, so the string is built from the returned length, and a failed
// call leaves the path empty.
std::string& ProgramPathStore() {
    static std::string path = [] {
        char buf[1025];
        ssize_t n = readlink("/proc/self/exe", buf, 1024);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    }();
    return path;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Finds an entry of dir whose name equals name without regard to case.
bool MatchInDirectory(const std::string& dir, const std::string& name, std::string& found) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool ok = false;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            ok = true;
            break;
        }
    }
    closedir(d);
    return ok;
}

// Walks a path relative to base ("" = the current directory) component by
// component, replacing each component that does not exist with its exact
// case by a case-insensitive match. Returns the relative path to use.
std::string MatchCase(const std::string& base, const std::string& path) {
    std::string done;
    auto full = [&](const std::string& rel) { return base.empty() ? rel : base + "/" + rel; };
    size_t pos = 0;
    // The `<=` gives a path that ends in '/' one last empty part, which keeps the slash: for
    // "fonts/" done becomes "fonts" and then "fonts/".
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        std::string part = path.substr(pos, next - pos);
        std::string candidate = done.empty() ? part : done + "/" + part;
        // An exact match wins, so the directory is scanned only for a component that is missing as
        // spelled. With "data/pic.bmp" on disk, "Data/PIC.bmp" first becomes "data", and the
        // second part is then looked up inside that corrected directory.
        if (!part.empty() && part != "." && part != ".." && !Exists(full(candidate))) {
            std::string found;
            // No match: keep the rest as given (a file about to be created).
            if (!MatchInDirectory(full(done), part, found))
                return done.empty() ? path.substr(pos) : done + "/" + path.substr(pos);
            candidate = done.empty() ? found : done + "/" + found;
        }
        done = candidate;
        pos = next + 1;
    }
    return done;
}

std::string NormaliseSeparators(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

const char* StreamMode(int mode) {
    switch (mode) {
    case kFileRead: return "rb";
    case kFileWrite: return "wb";
    default: return "r+b";
    }
}

// Parses ":::chunk<offset>:<size>...@<path>".
bool ParseChunkName(const char* name, uint32_t& base, int32_t& size, std::string& path) {
    // For ":::chunk100:50 x@/a/b" this gives base 100, size 50 and path "/a/b". Text between the
    // size and the '@' is skipped, and the path starts after the first '@' that follows the colon,
    // so the path itself may contain another.
    const char* p = name + 8;
    char* end = nullptr;
    base = static_cast<uint32_t>(std::strtoul(p, &end, 10));
    const char* colon = std::strchr(p, ':');
    if (!colon) return false;
    size = static_cast<int32_t>(std::strtol(colon + 1, &end, 10));
    if (size < 0) return false;
    const char* at = std::strchr(colon, '@');
    if (!at) return false;
    path = at + 1;
    return true;
}

// Only plain files open: a directory would open as a stream of nothing,
// and opening a pipe or a device could block the thread for ever.
std::FILE* OpenStream(const std::string& path, const char* mode) {
    struct stat st;
    // A path that does not exist passes this test, which lets "wb" create it.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return nullptr;
    std::FILE* f = std::fopen(path.c_str(), mode);
    // Tested again on the open stream, because the name may have come to stand for something else
    // since the stat.
    if (f && fstat(fileno(f), &st) == 0 && !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

void SwitchDirection(FileHandle* h, bool toWrite) {
    // C requires a positioning call between reading and writing on an update stream. Seeking by 0
    // meets that without moving, and is done only when the direction changes.
    if (h->lastWasWrite != (toWrite ? 1 : 0)) {
        std::fseek(h->stream, 0, SEEK_CUR);
        h->lastWasWrite = toWrite ? 1 : 0;
    }
}

}  // namespace

const std::string& ProgramPath() { return ProgramPathStore(); }
void SetProgramPathForTesting(const std::string& path) { ProgramPathStore() = path; }

std::string TempDirectory() {
    const char* t = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. The trimming below stops at one character, so a directory
    // of "/" survives.
    std::string dir = (t && *t) ? t : "/tmp";
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string ResolveFileName(const std::string& name) {
    std::string path = NormaliseSeparators(name);
    // With TMPDIR unset, "T:pics\a.bmp" becomes "/tmp/pics/a.bmp". These names return here and are
    // not matched for case.
    if (path.size() >= 2 && (path[0] == 'T' || path[0] == 't') && path[1] == ':')
        return TempDirectory() + "/" + path.substr(2);
    if (!path.empty() && path[0] != '/' && !Exists(path)) return MatchCase("", path);
    return path;
}

const char* FilePart(const char* path) {
    size_t n = std::strlen(path);
    if (n < 2) return path;
    // Scans backwards, so the last separator decides. The result points into path, and for a path
    // ending in a separator it is the empty string at its end.
    for (size_t i = n; i-- > 0;)
        if (path[i] == '/' || path[i] == '\\') return path + i + 1;
    return path;
}

size_t PathPart(const char* path) {
    // A leading "./", "../" or run of slashes belongs to the directory, and the cut never falls
    // before it. "/usr/bin/kal" gives 8 ("/usr/bin"), "/kal" gives 1 ("/") and "kal" gives 0.
    size_t start = 0;
    if (std::strncmp(path, "./", 2) == 0) start = 2;
    else if (std::strncmp(path, "../", 3) == 0) start = 3;
    else
        while (path[start] == '/') ++start;
    size_t cut = start;
    for (size_t i = start; path[i]; ++i)
        if (path[i] == '/' || path[i] == '\\') cut = i;
    return cut;
}

bool AddPart(char* dir, const char* name, size_t capacity) {
    size_t n = std::strlen(dir);
    bool sep = n > 0 && dir[n - 1] != '/' && dir[n - 1] != '\\';
    // Counts the terminator too: "/opt" with "a.kal" needs 4 + 1 + 5 + 1 = 11 bytes. The test
    // comes before any write, so dir is unchanged when false is returned.
    size_t need = n + (sep ? 1 : 0) + std::strlen(name) + 1;
    if (need > capacity) return false;
    if (sep) dir[n++] = '/';
    std::strcpy(dir + n, name);
    return true;
}

FileHandle* FileOpen(const char* name, int mode) {
    if (!name) return nullptr;
    // The zeroed memory stands in for the member initialisers, which do not run here; position,
    // base, isChunk and lastWasWrite rely on it. Each failure below must free the handle.
    auto* h = static_cast<FileHandle*>(AllocZeroed(sizeof(FileHandle)));
    if (!h) return nullptr;

    std::string path;
    if (std::strncmp(name, "PROGDIR:", 8) == 0) {
        // The expansion is built in Errors.argText, which holds it afterwards.
        const std::string& prog = ProgramPath();
        size_t cut = PathPart(prog.c_str());
        // Leaves room for the terminator, so a longer directory is cut to 1023 bytes.
        size_t keep = std::min(cut, std::min(prog.size(), size_t(kErrorArgTextSize - 1)));
        std::memcpy(Errors.argText, prog.data(), keep);
        Errors.argText[keep] = '\0';
        std::string rest = NormaliseSeparators(name + 8);
        // Must come before AddPart, while argText still holds only the program's directory, the
        // base for the match.
        if (!rest.empty() && rest[0] != '/') rest = MatchCase(Errors.argText, rest);
        if (!AddPart(Errors.argText, rest.c_str(), kErrorArgTextSize)) {
            FreeMem(h);
            return nullptr;
        }
        path = Errors.argText;
    } else if (std::strncmp(name, ":::chunk", 8) == 0) {
        std::string file;
        // Ranges are read-only; the parser fills base and size directly in the handle.
        if (mode != kFileRead || !ParseChunkName(name, h->base, h->size, file)) {
            FreeMem(h);
            return nullptr;
        }
        h->isChunk = 1;
        h->stream = OpenStream(ResolveFileName(file), "rb");
        long end = -1;
        if (h->stream && std::fseek(h->stream, 0, SEEK_END) == 0) end = std::ftell(h->stream);
        // The file's end is measured first, then the stream is left at base, which is position 0
        // of the range.
        if (end < 0 || std::fseek(h->stream, static_cast<long>(h->base), SEEK_SET) != 0) {
            if (h->stream) std::fclose(h->stream);
            FreeMem(h);
            return nullptr;
        }
        // A range that runs past the file ends with it, so that its end is
        // reached and its size never promises bytes that are not there.
        int64_t available = std::max<int64_t>(0, int64_t(end) - int64_t(h->base));
        // In a file of 100 bytes, a range of 50 at offset 80 shrinks to 20, and one at offset 120
        // to 0.
        if (h->size > available) h->size = static_cast<int32_t>(available);
        return h;
    } else {
        path = ResolveFileName(name);
    }

    h->stream = OpenStream(path, StreamMode(mode));
    // "r+b" does not create files, so a missing one is made empty and reopened. The Exists test
    // keeps "wb" from emptying a file that is there but could not be opened.
    if (!h->stream && mode == kFileUpdate && !Exists(path)) {
        if (std::FILE* created = std::fopen(path.c_str(), "wb")) {
            std::fclose(created);
            h->stream = OpenStream(path, "r+b");
        }
    }
    if (!h->stream) {
        FreeMem(h);
        return nullptr;
    }
    if (mode == kFileRead) {
        std::fseek(h->stream, 0, SEEK_END);
        long end = std::ftell(h->stream);
        std::fseek(h->stream, 0, SEEK_SET);
        // size is a signed 32-bit field, so a larger file is recorded as 0x7FFFFFFF; a failed
        // ftell counts as 0.
        h->size = end > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(end < 0 ? 0 : end);
    } else {
        // Tells FileSeek to ask the stream for the end, which moves as data is written.
        h->size = -1;
    }
    return h;
}

int FileClose(FileHandle* h) {
    if (!h) return 0;
    // fclose writes out what is still buffered, so 0 can mean lost data. The handle is freed
    // either way and must not be used again.
    int ok = h->stream && std::fclose(h->stream) == 0;
    FreeMem(h);
    return ok;
}

int64_t FileSeek(FileHandle* h, int64_t offset, int whence) {
    int64_t old = h->position;
    int64_t target;
    if (whence == kSeekCurrent) {
        target = int64_t(h->base) + h->position + offset;
    } else if (whence == kSeekStart) {
        target = int64_t(h->base) + offset;
    } else if (h->size == -1) {
        std::fseek(h->stream, static_cast<long>(offset), SEEK_END);
        long now = std::ftell(h->stream);
        h->position = static_cast<uint32_t>(now < 0 ? 0 : now);
        h->lastWasWrite = 0;
        return old;
    } else {
        target = int64_t(h->base) + h->size + offset;
    }
    // Targets are absolute file offsets. In a range with base 100 and size 50, seeking to 80 from
    // the start asks for 180 and is held at 150, position 50.
    if (h->isChunk && target > int64_t(h->base) + h->size) target = int64_t(h->base) + h->size;
    if (target < 0) target = 0;  // a stream cannot be positioned before its start
    std::fseek(h->stream, static_cast<long>(target), SEEK_SET);
    h->position = static_cast<uint32_t>(target - int64_t(h->base));
    h->lastWasWrite = 0;
    return old;
}

size_t FileRead(FileHandle* h, void* buf, size_t n) {
    SwitchDirection(h, false);
    if (h->isChunk) {
        // Signed 64-bit arithmetic, since position is unsigned and size signed. With size 50 and
        // position 40, a request for 20 bytes is cut to 10.
        int64_t left = int64_t(h->size) - int64_t(h->position);
        if (left <= 0) return 0;
        if (int64_t(n) > left) n = static_cast<size_t>(left);
    }
    size_t got = std::fread(buf, 1, n, h->stream);
    h->position += static_cast<uint32_t>(got);
    return got;
}

int FileReadByte(FileHandle* h) {
    SwitchDirection(h, false);
    // The stream itself would read on into the bytes that follow the range in the containing file.
    if (h->isChunk && int64_t(h->position) >= int64_t(h->size)) return -1;
    int c = std::fgetc(h->stream);
    if (c == EOF) return -1;
    h->position += 1;
    return c;
}

size_t FileWrite(FileHandle* h, const void* buf, size_t n) {
    SwitchDirection(h, true);
    size_t put = std::fwrite(buf, 1, n, h->stream);
    h->position += static_cast<uint32_t>(put);
    return put;
}

int FileWriteByte(FileHandle* h, int c) {
    SwitchDirection(h, true);
    int r = std::fputc(c, h->stream);
    if (r == EOF) return -1;
    h->position += 1;
    // fputc returns the byte as an unsigned char, so writing -1 returns 255 and stays distinct
    // from the failure value.
    return r;
}

void FileFlush(FileHandle* h) { std::fflush(h->stream); }

// For a handle opened for reading, this turns true once position reaches the size taken at
// opening; unlike feof it needs no failed read first.
bool FileAtEnd(FileHandle* h) { return int64_t(h->position) >= int64_t(h->size); }

uint32_t ReadU32BE(FileHandle* h) {
    uint32_t v = 0;
    // The high byte comes first: 00 00 01 02 gives 258. A byte past the end counts as 255, because
    // -1 & 0xFF is 255, so callers get no sign of a short read.
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint32_t>(FileReadByte(h) & 0xFF);
    return v;
}

uint32_t ReadU16BE(FileHandle* h) {
    // Read in its own statement because C++ does not fix the order in which the operands of | are
    // evaluated.
    uint32_t hi = static_cast<uint32_t>(FileReadByte(h) & 0xFF);
    return (hi << 8) | static_cast<uint32_t>(FileReadByte(h) & 0xFF);
}

}  // namespace kal
