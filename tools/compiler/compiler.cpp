/*
 * Runs the stages of a compilation in order: token stream, parser, code generator, then the moves
 * into CompileResult. A CompileFailure thrown by any stage ends the run and becomes an error with
 * a source position, so callers check the result instead of catching it. CompileText goes the same
 * way with a reader that serves the text from memory.
 */
#include "compiler/compiler.h"

#include "compiler/code_generator.h"
#include "compiler/parser.h"

namespace kal::compiler {

CompileResult Compile(const std::string& path, const CompileOptions& options) {
    CompileResult result;
    SourceReader reader = options.reader ? options.reader : SourceReader(ReadSourceFile);
    // Declared outside the try block because the handler needs it to translate a compiled line
    // into a file and line.
    TokenStream tokens(reader, &result.sourceMap);
    try {
        tokens.Open(path);
        Parser parser(tokens, options.constants, &result.applet);
        Block main = parser.ParseChunk();
        result.lines = tokens.totalLines();
        GeneratedCode code = GenerateCode(main, path);
        result.main = std::move(code.main);
        result.labels = std::move(code.labels);
    } catch (const CompileFailure& failure) {
        CompileError e;
        e.code = failure.code();
        e.message = failure.what();
        e.culprit = failure.culprit();
        SourceMap::Position pos = tokens.Locate(failure.compiledLine());
        // Before its first line is read the main file is the one to name.
        e.file = pos.file.empty() ? path : pos.file;
        e.line = pos.file.empty() ? 0 : pos.line;
        result.error = std::move(e);
    }
    return result;
}

CompileResult CompileText(const std::string& fileName, const std::string& text, const CompileOptions& options) {
    CompileOptions withText = options;
    SourceReader fallback = options.reader ? options.reader : SourceReader(ReadSourceFile);
    // Captures copies, so the reader does not depend on the caller's arguments. Other paths, such
    // as includes, still go to the configured reader or the disk.
    withText.reader = [fileName, text, fallback](const std::string& path) -> std::optional<std::string> {
        if (path == fileName) return text;
        return fallback(path);
    };
    return Compile(fileName, withText);
}

std::vector<uint8_t> ToBytecode(const bytecode::FunctionRecord& main) {
    bytecode::Header header;  // big-endian, flag 0
    return bytecode::WriteBytecode(header, main);
}

}  // namespace kal::compiler
