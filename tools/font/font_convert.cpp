/*
 * Converts one source font into a disk font at one size: the font is rasterised, its glyphs are
 * laid out as tables, and the font file and then the contents file are written. ConvertFont drives
 * these steps and stops at the first that fails, with the reason in *problem. The line height of
 * the finished glyphs names the font file and is also the key by which a size is replaced or kept
 * in the contents file.
 */
#include "font/font_convert.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "font/disk_font_writer.h"

namespace kal::fonttool {

namespace {

namespace fs = std::filesystem;

bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes, std::string* problem) {
    // A failed open leaves the stream in its failed state, where write does nothing, so the one
    // test below covers the open too.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (out) return true;
    *problem = "cannot write " + path.string();
    return false;
}

// The entries of an existing contents file; none when there is none or it
// is not one.
std::vector<FontContentsEntry> ExistingEntries(const fs::path& path) {
    std::vector<FontContentsEntry> entries;
    std::ifstream in(path, std::ios::binary);
    if (!in) return entries;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!ReadFontContents(bytes, &entries)) entries.clear();
    return entries;
}

}  // namespace

std::string DefaultFontName(const std::string& sourcePath) {
    std::string base = fs::path(sourcePath).filename().string();
    // Cuts at the first dot, so "Fixed.pcf.gz" gives "fixed"; a name that starts with a dot leaves
    // nothing and becomes "font".
    base = base.substr(0, base.find('.'));
    // tolower is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return base.empty() ? "font" : base;
}

bool ConvertFont(const ConvertRequest& request, ConvertResult* result, std::string* problem) {
    SourceFont source;
    if (!LoadSourceFont(request.source, request.options, &source, problem)) return false;
    FontGlyphs glyphs;
    if (!GlyphsFromSource(source, request.options, &glyphs, problem)) return false;
    const std::string name = request.name.empty() ? DefaultFontName(request.source) : request.name;
    // The name becomes a single directory below the target, and the contents entry stores it with
    // "/" and the size added, so it must leave room for them.
    if (name.find('/') != std::string::npos || name.size() + 8 > kContentsNameSize) {
        *problem = "the font name must be a plain file name of at most 247 characters";
        return false;
    }
    const std::string sizeName = std::to_string(glyphs.ySize);
    const fs::path dir(request.directory);
    std::error_code ec;
    fs::create_directories(dir / name, ec);
    if (ec) {
        *problem = "cannot create " + (dir / name).string();
        return false;
    }
    result->fontName = name + ".font";
    result->contentsPath = (dir / result->fontName).string();
    result->fontPath = (dir / name / sizeName).string();
    result->size = glyphs.ySize;
    result->em = source.em;
    result->proportional = (glyphs.flags & kFontFlagProportional) != 0;
    // Written before the contents file, so a failure here leaves the old list as it was.
    if (!WriteFile(result->fontPath, WriteFontFile(glyphs, result->fontName), problem)) return false;

    // The contents file keeps the other sizes already converted.
    std::vector<FontContentsEntry> entries;
    // A size converted again loses its old entry and goes to the end: with 11 and 13 listed,
    // converting 11 gives 13, 11.
    for (FontContentsEntry& e : ExistingEntries(result->contentsPath))
        if (e.ySize != glyphs.ySize) entries.push_back(std::move(e));
    entries.push_back({name + "/" + sizeName, glyphs.ySize, glyphs.style, glyphs.flags});
    return WriteFile(result->contentsPath, WriteFontContents(entries), problem);
}

}  // namespace kal::fonttool
