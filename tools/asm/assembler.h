// The assembler: assembly text (see docs/assembly.md) to bytecode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kal::assembly {

struct AssemblyResult {
    bool ok = false;
    std::vector<uint8_t> bytes;
    int line = 0;         // the line of the error (1-based)
    std::string message;  // the error
};

AssemblyResult Assemble(const std::string& text);

}  // namespace kal::assembly
