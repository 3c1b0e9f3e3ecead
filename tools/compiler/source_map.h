// Compiled line numbering. Included files are expanded in place: the
// compiled lines count the lines of the expanded text from 1, so the main
// file's line 1 is compiled line 1, an included file's lines follow the line
// of its include, and the including file continues after them. Each run of
// lines from one file is one include range (applet section 8).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kal::compiler {

struct LineRange {
    uint32_t firstLine = 0;    // first compiled line
    uint32_t lastLine = 0;     // last compiled line
    uint32_t sourceStart = 0;  // source line of firstLine, minus 1
    std::string fileName;
};

class SourceMap {
public:
    // A run of `lines` lines of file, starting at its line sourceFirst,
    // placed at compiled line compiledFirst. Empty runs are dropped.
    void AddRun(const std::string& file, uint32_t compiledFirst, uint32_t sourceFirst, uint32_t lines);

    struct Position {
        std::string file;
        int line = 0;
    };
    // The source file and line of a compiled line (file "---", line -1
    // when no range holds it, as the error box does).
    Position Resolve(int compiledLine) const;

    const std::vector<LineRange>& ranges() const { return ranges_; }

private:
    std::vector<LineRange> ranges_;
};

// Longest file name an include range can carry.
inline constexpr size_t kMaxRangeFileName = 127;

}  // namespace kal::compiler
