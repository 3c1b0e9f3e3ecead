// The applet builder: compiles a script and writes the applet container
// with every section its directives ask for, linking the declared files
// into the data block. Can also append the applet to a copy of the player.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compiler/compiler.h"

namespace kal::builder {

// Reads a file to link into the applet; nullopt when it cannot be read.
using FileReader = std::function<std::optional<std::vector<uint8_t>>(const std::string& path)>;

struct BuildOptions {
    compiler::CompileOptions compile;
    FileReader files;  // defaults to the disk
    // Links the files of every declaration, also those marked Link = False.
    bool linkEverything = false;
};

struct BuildResult {
    std::optional<compiler::CompileError> error;
    std::vector<uint8_t> applet;
    compiler::CompileResult compiled;

    bool ok() const { return !error.has_value(); }
};

// Compiles the script at sourcePath and builds its applet.
BuildResult BuildApplet(const std::string& sourcePath, const BuildOptions& options = {});

// Writes the container of an already compiled script. Fails (error set)
// when a linked file cannot be read.
BuildResult WriteApplet(compiler::CompileResult compiled, const FileReader& files, bool linkEverything = false);

}  // namespace kal::builder
