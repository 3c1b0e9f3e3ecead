/*
 * Hands out one stream of tokens from a script and the files it includes. Each file being read has
 * a frame on a stack; Next reads from the top one, pushes a frame when it meets an include and
 * pops it at the end of that file, so the including file resumes. Runs of lines are closed into
 * the source map at each of these switches, and Locate also covers runs still open. Open must come
 * before the first Next, which takes the top frame without checking that there is one.
 */
#include "compiler/token_stream.h"

#include <algorithm>

#include "compiler/diagnostics.h"
#include "runtime/load_buffer.h"

namespace kal::compiler {

struct TokenStream::Frame {
    std::string path;
    Lexer lexer;
    int firstBase;  // compiled line just before the file's first line
    int runCompiledFirst;
    int runSourceFirst = 1;
    Frame(std::string p, std::string text, int base)
        : path(std::move(p)), lexer(std::move(text), base), firstBase(base), runCompiledFirst(base + 1) {}
};

std::optional<std::string> ReadSourceFile(const std::string& path) {
    LoadedBuffer file = LoadBuffer(path, kMaxSourceFileSize);
    if (!file.ok()) return std::nullopt;
    return file.Text();
}

std::string SourceReadProblem(const std::string& path) {
    // Only run after a failed read: what fails here fails at once (the
    // open, the kind of file or its size), before anything is read.
    return LoadBuffer(path, kMaxSourceFileSize).reason;
}

// With from "lib/a" and name "b" this gives "lib/b"; a ".." in name is kept as written.
std::string RelativeTo(const std::string& from, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    size_t slash = from.find_last_of('/');
    if (slash == std::string::npos) return name;
    return from.substr(0, slash + 1) + name;
}

TokenStream::TokenStream(SourceReader reader, SourceMap* map) : reader_(std::move(reader)), map_(map) {}
TokenStream::~TokenStream() = default;

void TokenStream::Open(const std::string& path) { Push(path, 0, 0); }

void TokenStream::Push(const std::string& path, int compiledBase, int includeLine) {
    // The main file and kMaxIncludeDepth files included one inside the other.
    if (frames_.size() > kMaxIncludeDepth) throw CompileFailure(kErrTooManySyntaxLevels, includeLine);  // "Too many syntax levels!"
    // The main file is counted as well.
    if (++includes_ > kMaxIncludes) throw CompileFailure(kErrInternalLimit, includeLine);          // "Internal limit encountered!"
    std::optional<std::string> text = reader_(path);
    if (!text) throw CompileFailure(kErrCannotOpen, includeLine, path, SourceReadProblem(path));
    // The expanded text has the lines of every file read.
    expandedLines_ += static_cast<long>(std::count(text->begin(), text->end(), '\n')) + 1;
    if (expandedLines_ > kMaxCompiledLines) throw CompileFailure(kErrTooManyLines, includeLine);  // "Too many lines in a chunk!"
    frames_.push_back(std::make_unique<Frame>(path, std::move(*text), compiledBase));
    lastFile_ = lastPath_ = path;
}

void TokenStream::CloseRun(Frame& f, int lastLocalLine) {
    int lines = lastLocalLine - f.runSourceFirst + 1;
    if (lines > 0) {
        map_->AddRun(f.path, static_cast<uint32_t>(f.runCompiledFirst), static_cast<uint32_t>(f.runSourceFirst),
                     static_cast<uint32_t>(lines));
    }
}

SourceMap::Position TokenStream::Locate(int compiledLine) const {
    SourceMap::Position pos = map_->Resolve(compiledLine);
    if (pos.line >= 0) return pos;
    // Lines of a run not yet closed are not in the map. The innermost frame is tried first because
    // its run starts latest, so the first run that starts at or before the line is the one to
    // count from.
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
        const Frame& f = **it;
        if (compiledLine >= f.runCompiledFirst) return {f.path, f.runSourceFirst + (compiledLine - f.runCompiledFirst)};
    }
    return {lastFile_, compiledLine};
}

const std::string& TokenStream::currentFile() const { return lastFile_; }
const std::string& TokenStream::currentPath() const { return lastPath_; }

Token TokenStream::Next() {
    for (;;) {
        Frame& top = *frames_.back();
        Token t = top.lexer.Next();
        if (t.kind == Tok::Eof) {
            int lines = top.lexer.lineCount();
            CloseRun(top, lines);
            // Must be taken before pop_back, which destroys top.
            int span = top.lexer.lastCompiledLine() - top.firstBase;  // with nested includes
            if (frames_.size() == 1) {
                totalLines_ = top.lexer.lastCompiledLine();
                t.line = top.lexer.compiledLine();
                lastFile_ = lastPath_ = top.path;
                return t;
            }
            frames_.pop_back();
            Frame& parent = *frames_.back();
            parent.lexer.AddBase(span);
            parent.runSourceFirst = parent.lexer.localLine() + 1;
            parent.runCompiledFirst = parent.lexer.compiledLine() + 1;
            continue;
        }
        if (t.kind == Tok::Directive && t.text == "INCLUDE") {
            Token name = top.lexer.Next();
            if (name.kind != Tok::String) throw CompileFailure(kErrStringValueExpected, t.line);
            if (!top.lexer.RestOfLineBlank()) throw CompileFailure(kErrSyntax, t.line);
            int includeLocal = top.lexer.localLine();
            // The run ends with the directive's own line, which the map keeps as a line of the
            // including file.
            CloseRun(top, includeLocal);
            Push(RelativeTo(top.path, name.text), top.lexer.compiledLine(), t.line);
            continue;
        }
        lastFile_ = lastPath_ = top.path;
        return t;
    }
}

}  // namespace kal::compiler
