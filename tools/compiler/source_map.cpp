/*
 * Turns runs of source lines into ranges over the compiled numbering, and answers lookups by
 * scanning them in the order added, so the first range that holds a line wins.
 */
#include "compiler/source_map.h"

namespace kal::compiler {

void SourceMap::AddRun(const std::string& file, uint32_t compiledFirst, uint32_t sourceFirst, uint32_t lines) {
    if (lines == 0) return;
    LineRange r;
    r.firstLine = compiledFirst;
    r.lastLine = compiledFirst + lines - 1;
    r.sourceStart = sourceFirst - 1;
    // Keep the tail of long paths: the file name itself matters most.
    r.fileName = file.size() > kMaxRangeFileName ? file.substr(file.size() - kMaxRangeFileName) : file;
    ranges_.push_back(std::move(r));
}

SourceMap::Position SourceMap::Resolve(int compiledLine) const {
    for (const LineRange& r : ranges_) {
        if (compiledLine >= 0 && static_cast<uint32_t>(compiledLine) >= r.firstLine &&
            static_cast<uint32_t>(compiledLine) <= r.lastLine) {
            return {r.fileName, static_cast<int>(r.sourceStart + (compiledLine - r.firstLine) + 1)};
        }
    }
    return {"---", -1};
}

}  // namespace kal::compiler
