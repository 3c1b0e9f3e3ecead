// The script compiler: source text (with its includes and directives) to
// the main function record, its labels, the include ranges and the applet
// settings the directives asked for.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bytecode/function_record.h"
#include "compiler/applet_description.h"
#include "compiler/constants.h"
#include "compiler/diagnostics.h"
#include "compiler/source_map.h"
#include "compiler/token_stream.h"

namespace kal::compiler {

struct CompileOptions {
    // Reads source files (main file and includes); defaults to the disk.
    SourceReader reader;
    // Values of #NAME constants; null: every #NAME is unknown.
    const ConstantResolver* constants = nullptr;
};

struct CompileResult {
    std::optional<CompileError> error;  // set when compilation failed
    bytecode::FunctionRecord main;
    std::vector<std::pair<std::string, uint32_t>> labels;  // lower-case name -> instruction index
    SourceMap sourceMap;  // include ranges
    AppletDescription applet;
    int lines = 0;  // compiled lines

    bool ok() const { return !error.has_value(); }
};

// Compiles the file at path (as the reader resolves it).
CompileResult Compile(const std::string& path, const CompileOptions& options = {});

// Compiles a text held in memory under the given file name.
CompileResult CompileText(const std::string& fileName, const std::string& text, const CompileOptions& options = {});

// Big-endian bytecode of a compiled main function.
std::vector<uint8_t> ToBytecode(const bytecode::FunctionRecord& main);

}  // namespace kal::compiler
