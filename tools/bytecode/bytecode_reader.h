// Reads a bytecode stream back into a header and a record tree, without
// judging the code (the disassembler shows broken programs too).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bytecode/function_record.h"

namespace kal::bytecode {

struct ReadResult {
    bool ok = false;
    std::string error;   // what could not be read
    size_t offset = 0;   // where reading stopped (end of the main record when ok)
};

// Never reads outside data; counts that cannot fit in the remaining bytes
// and nesting deeper than maxDepth are reported as errors.
ReadResult ReadBytecode(const uint8_t* data, size_t size, Header* header, FunctionRecord* main,
                        int maxDepth = kMaxFunctionNesting);

}  // namespace kal::bytecode
