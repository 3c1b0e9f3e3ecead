// The tokens of a script with its includes expanded: "@INCLUDE "file""
// on a line of its own is replaced by the tokens of that file. Keeps the
// source map of the compiled line numbering up to date.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compiler/lexer.h"
#include "compiler/source_map.h"

namespace kal::compiler {

// Reads a source file; nullopt when it cannot be read.
using SourceReader = std::function<std::optional<std::string>(const std::string& path)>;

// Largest source file the compiler reads.
inline constexpr size_t kMaxSourceFileSize = size_t{64} << 20;

// Reads from disk: plain files of at most kMaxSourceFileSize bytes.
std::optional<std::string> ReadSourceFile(const std::string& path);
// Why the disk cannot give the file (not there, not a plain file, too
// large, ...); "" when it can (a reader of the caller's own refused it).
std::string SourceReadProblem(const std::string& path);

// path of `name` as seen from the directory of `from` (absolute names stay).
std::string RelativeTo(const std::string& from, const std::string& name);

class TokenStream {
public:
    TokenStream(SourceReader reader, SourceMap* map);
    ~TokenStream();

    // Opens the main file; throws CompileFailure kErrCannotOpen when it cannot be read.
    void Open(const std::string& path);
    Token Next();
    // The file (as the source map names it) that the last token came from.
    const std::string& currentFile() const;
    // Path of the file the last token came from, for resolving relative names.
    const std::string& currentPath() const;
    int totalLines() const { return totalLines_; }
    // Source position of a compiled line, also inside files still being read.
    SourceMap::Position Locate(int compiledLine) const;

private:
    struct Frame;
    void Push(const std::string& path, int compiledBase, int includeLine);
    void CloseRun(Frame& f, int lastLocalLine);

    SourceReader reader_;
    SourceMap* map_;
    std::vector<std::unique_ptr<Frame>> frames_;
    std::string lastFile_, lastPath_;
    int totalLines_ = 0;
    int includes_ = 0;
    long expandedLines_ = 0;
};

inline constexpr size_t kMaxIncludeDepth = 16;
// Bounds on the expanded text, so that files including each other cannot
// make the work grow without end.
inline constexpr int kMaxIncludes = 4096;
inline constexpr int kMaxCompiledLines = 4000000;

}  // namespace kal::compiler
