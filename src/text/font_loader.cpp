/*
 * Loads a disk font in two rounds of the same search: first the contents file, then the font file
 * that it lists for the wanted size. Each round tries a list of candidate names and reads the
 * first one available whole into memory, where the parsers of disk_font.h take over. A file that
 * cannot be found or parsed, or a size that is not listed, ends in one composed message. Running
 * out of memory is reported as its own error, also when it surfaces as an exception.
 */
#include "text/font_loader.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "runtime/error_state.h"
#include "runtime/file_layer.h"
#include "runtime/linked_files.h"
#include "text/disk_font.h"

namespace kal {

namespace {

// No font file of this format comes near it; larger files are refused
// before anything is read.
constexpr int64_t kMaxFontFileSize = int64_t{64} << 20;
// A font keeps at most this much of the name it was asked for.
constexpr size_t kMaxFontName = 1023;

struct FileCloser {
    void operator()(FileHandle* h) const { FileClose(h); }
};

// The size is checked before the buffer grows, and a short read counts as failure. The handle
// closes itself on every return.
bool ReadWhole(const std::string& fileName, std::vector<uint8_t>* bytes) {
    std::unique_ptr<FileHandle, FileCloser> h(FileOpen(fileName.c_str(), kFileRead));
    if (!h || h->size < 0 || h->size > kMaxFontFileSize) return false;
    bytes->resize(static_cast<size_t>(h->size));
    return FileRead(h.get(), bytes->data(), bytes->size()) == bytes->size();
}

// The places a name is looked for, in order.
std::vector<std::string> Candidates(const std::string& folder, const std::string& name) {
    // The folder is joined without a separator, so it must end in one, as FolderOf leaves it.
    std::vector<std::string> c;
    if (!folder.empty()) c.push_back(folder + name);
    c.push_back(name);
    c.push_back("Fonts/" + name);
    c.push_back("PROGDIR:Fonts/" + name);
    return c;
}

// Reads the first candidate that exists; *foundAs is its name.
bool ReadFirst(const std::vector<std::string>& names, std::vector<uint8_t>* bytes, std::string* foundAs) {
    for (const std::string& n : names) {
        // The first readable file wins. If it later fails to parse, Load does not come back for
        // the remaining candidates.
        if (!ReadFontFile(n, bytes)) continue;
        *foundAs = n;
        return true;
    }
    return false;
}

// Keeps the separator: "Fonts/a.font" gives "Fonts/" and "PROGDIR:a.font" gives "PROGDIR:". A bare
// name gives an empty folder, which Candidates leaves out.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\:");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

ErrorCode CannotOpen(const char* name, int32_t size) {
    char text[kErrorArgTextSize];
    // snprintf cuts a long name to fit the buffer, and the text stays terminated.
    std::snprintf(text, sizeof text, "Cannot open font %s with size %ld!", name, static_cast<long>(size));
    SetErrorArgText(text);
    return kErrComposedMessage;
}

ErrorCode Load(const char* name, int32_t size, std::unique_ptr<Font>* out) {
    std::vector<uint8_t> bytes;
    std::string contentsName;
    std::vector<FontContentsEntry> entries;
    if (!ReadFirst(Candidates("", name), &bytes, &contentsName) ||
        !ParseFontContents(bytes.data(), bytes.size(), &entries))
        return CannotOpen(name, size);
    // Only an exact size matches; the first such entry is taken.
    const FontContentsEntry* entry = nullptr;
    for (const FontContentsEntry& e : entries)
        if (e.ySize == size) {
            entry = &e;
            break;
        }
    std::string fontName;
    if (!entry || entry->fileName.empty()) return CannotOpen(name, size);
    if (!ReadFirst(Candidates(FolderOf(contentsName), entry->fileName), &bytes, &fontName))
        return CannotOpen(name, size);
    // The font is handed to *out only after it has parsed, so a failed load leaves *out as it was.
    auto font = std::make_unique<Font>();
    if (ErrorCode e = ParseDiskFont(bytes.data(), bytes.size(), font.get()))
        return e == kErrOutOfMemory ? e : CannotOpen(name, size);
    font->name.assign(name, strnlen(name, kMaxFontName));
    font->size = size;
    font->antiAlias = false;
    *out = std::move(font);
    return kOk;
}

}  // namespace

bool ReadFontFile(const std::string& name, std::vector<uint8_t>* bytes) {
    const std::string chunk = LinkedFileChunk(name);
    // A linked copy that cannot be read is not final: the plain name is tried next.
    if (!chunk.empty() && ReadWhole(chunk, bytes)) return true;
    return ReadWhole(name, bytes);
}

ErrorCode LoadDiskFont(const char* name, int32_t size, std::unique_ptr<Font>* out) {
    try {
        return Load(name, size, out);
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
}

}  // namespace kal
