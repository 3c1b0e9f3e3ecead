/*
 * Packs a compiled script, its settings and the files it declares into the bytes of an applet.
 * BuildApplet compiles and passes the result to WriteApplet, which first gathers names and linked
 * files into blocks, then writes the sections through one AppletWriter. The data block has to be
 * written before the declarations, because their records hold the offsets it returns. A compile
 * error or an unreadable linked file ends the work early, with the error in the result and no
 * applet bytes.
 */
#include "builder/builder.h"

#include <algorithm>

#include "applet/applet_writer.h"
#include "runtime/load_buffer.h"

namespace kal::builder {

namespace {

using compiler::AppletDescription;
using compiler::DisplaySettings;

void WriteSettings(applet::AppletWriter& w, const AppletDescription& desc) {
    const DisplaySettings& d = desc.display;
    // If only one of a pair is given, the other gets a default: a width of 800 alone writes 800 by
    // 480. With neither set, nothing is written.
    if (d.width || d.height) w.DisplaySize(d.width.value_or(640), d.height.value_or(480));
    if (d.title) w.Title(*d.title);
    if (d.color) w.DisplayColor(*d.color);
    if (d.x || d.y) w.DisplayPosition(d.x.value_or(kPosCenter), d.y.value_or(kPosCenter));
    if (d.desktop) w.DesktopDisplay();
    if (d.mode) w.DisplayMode(*d.mode);
    if (desc.backfill.kind != BackfillKind::None) w.Backfill(desc.backfill.kind, desc.backfill.values);
    if (d.borderless) w.ByteSetting(SectionKind::Borderless, *d.borderless);
    if (d.fixed) w.ByteSetting(SectionKind::Fixed, *d.fixed);
    if (d.sizeable) w.ByteSetting(SectionKind::Sizeable, *d.sizeable);
    if (d.hideTitleBar) w.ByteSetting(SectionKind::HideTitleBar, *d.hideTitleBar);
    if (d.screenWidth || d.screenHeight) w.ScreenSize(d.screenWidth.value_or(-1), d.screenHeight.value_or(-1));  // -1: not set
    if (d.screenDepth) w.ByteSetting(SectionKind::ScreenDepth, *d.screenDepth);
    if (d.hidePointer) w.ByteSetting(SectionKind::HidePointer, *d.hidePointer);
    if (d.noModeSwitch) w.ByteSetting(SectionKind::NoModeSwitch, *d.noModeSwitch);
    // The array counts from 0 but the writer's info numbers from 1, so info[0] is written as
    // number 1.
    for (int i = 0; i < 5; ++i) {
        if (desc.infoSet[i]) w.InfoText(i + 1, desc.info[i]);
    }
}

// The name an include range carries: the path seen from the main script's
// directory, so that the player's error box names "game.kls" or
// "lib/util.kls" however the builder was invoked (and the applet does not
// carry the author's directories).
std::string RangeFileName(const std::string& path, const std::string& mainPath) {
    size_t slash = mainPath.find_last_of('/');
    if (slash == std::string::npos) return path;
    std::string dir = mainPath.substr(0, slash + 1);
    // With the main script at src/game.kls, src/lib/util.kls becomes lib/util.kls, while
    // common/util.kls stays as it is. The size test keeps the name from becoming empty.
    if (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0) return path.substr(dir.size());
    return path;
}

// Linked files come from the disk unless the caller reads them.
std::optional<std::vector<uint8_t>> ReadLinkedFile(const std::string& path) {
    LoadedBuffer file = LoadBuffer(path);
    if (!file.ok()) return std::nullopt;
    return std::move(file.bytes);
}

}  // namespace

BuildResult WriteApplet(compiler::CompileResult compiled, const FileReader& files, bool linkEverything) {
    BuildResult result;
    result.compiled = std::move(compiled);
    // Refers to the copy inside result, since compiled has been moved from; result keeps the
    // compile output even when an error is returned.
    const compiler::CompileResult& c = result.compiled;
    if (!c.ok()) {
        result.error = c.error;
        return result;
    }
    const AppletDescription& desc = c.applet;
    FileReader read = files ? files : FileReader(ReadLinkedFile);

    // Names (and the bytes of linked files) of every declaration that has one.
    std::vector<applet::LinkedFile> blocks;
    // Maps each declaration to its index in blocks; -1 marks one without a name, whose record is
    // written unchanged.
    std::vector<int> blockOf(desc.declarations.size(), -1);
    std::vector<std::pair<std::string, int>> linkedPaths;  // path of a linked file -> its block
    for (size_t i = 0; i < desc.declarations.size(); ++i) {
        const compiler::DeclarationEntry& d = desc.declarations[i];
        if (d.name.empty()) continue;
        // linkEverything leaves out Key declarations, whose names are not treated as files to
        // read.
        bool linked = d.link || (linkEverything && d.record.type != DeclarationType::Key);
        // A file that several declarations link is carried once.
        auto same = std::find_if(linkedPaths.begin(), linkedPaths.end(), [&](const auto& p) {
            return p.first == d.path && blocks[static_cast<size_t>(p.second)].name == d.name;
        });
        if (linked && same != linkedPaths.end()) {
            blockOf[i] = same->second;
            continue;
        }
        applet::LinkedFile lf;
        lf.name = d.name;
        if (linked) {
            std::optional<std::vector<uint8_t>> bytes = read(d.path);
            if (!bytes) {
                compiler::CompileError e;
                e.code = kErrCannotOpen;
                e.message = compiler::FormatMessage(kErrCannotOpen, d.path);
                // The reason comes from loading the file again, which makes sense only if the
                // default disk reader was used; a caller's reader reports just that it failed.
                if (!files) e.culprit = LoadBuffer(d.path).reason;
                // The record holds a line of the combined source, so it is mapped back to the file
                // and line the user wrote.
                compiler::SourceMap::Position pos = c.sourceMap.Resolve(static_cast<int>(d.record.line));
                e.file = pos.file;
                e.line = pos.line;
                result.error = std::move(e);
                return result;
            }
            lf.data = std::move(*bytes);
        }
        // Taken before push_back, so the current size is the index the new block will get.
        blockOf[i] = static_cast<int>(blocks.size());
        if (linked) linkedPaths.emplace_back(d.path, blockOf[i]);
        blocks.push_back(std::move(lf));
    }

    applet::AppletWriter w;
    w.Version(desc.versionMajor, desc.versionMinor);
    std::vector<applet::LinkedFilePlace> places;
    if (!blocks.empty()) places = w.AddDataBlock(blocks);
    WriteSettings(w, desc);
    if (!desc.declarations.empty()) {
        std::vector<applet::Declaration> records;
        for (size_t i = 0; i < desc.declarations.size(); ++i) {
            applet::Declaration r = desc.declarations[i].record;
            // places is indexed like blocks, so declarations that share a block also share its
            // name and data offsets.
            if (blockOf[i] >= 0) {
                const applet::LinkedFilePlace& p = places[static_cast<size_t>(blockOf[i])];
                r.nameOffset = p.nameOffset;
                r.nameLength = p.nameLength;
                r.dataOffset = p.dataOffset;
                r.dataSize = p.dataSize;
            }
            records.push_back(r);
        }
        w.Declarations(records, desc.versionMajor);
    }
    std::vector<applet::IncludeRangeRecord> ranges;
    const std::string mainPath = c.main.source.value_or("");
    for (const compiler::LineRange& r : c.sourceMap.ranges()) {
        std::string name = RangeFileName(r.fileName, mainPath);
        // Cuts from the front, so that a long path keeps its end, where the file name is.
        if (name.size() > compiler::kMaxRangeFileName) name = name.substr(name.size() - compiler::kMaxRangeFileName);
        ranges.push_back({r.firstLine, r.lastLine, r.sourceStart, name});
    }
    w.IncludeRanges(ranges);
    if (!c.labels.empty()) w.Labels(c.labels);
    w.Script(compiler::ToBytecode(c.main));
    result.applet = w.bytes();
    return result;
}

// Needs no check between the two steps, as WriteApplet hands a failed compile back as its own
// error.
BuildResult BuildApplet(const std::string& sourcePath, const BuildOptions& options) {
    return WriteApplet(compiler::Compile(sourcePath, options.compile), options.files, options.linkEverything);
}

}  // namespace kal::builder
