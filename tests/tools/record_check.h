// Test helpers over compiled function records: loading them with the
// machine's own loader (the judge of what the compiler writes) and a
// readable listing for failure messages.
#pragma once

#include <string>

#include "bytecode/function_record.h"

namespace kal::test {

// Empty when the machine's loader accepts the record tree (written as
// big-endian bytecode), otherwise the error code it refused it with.
std::string CheckRecord(const bytecode::FunctionRecord& f);

// One line per instruction: "index [line] NAME A B C" (Bx / sBx / sJ by mode).
std::string Listing(const bytecode::FunctionRecord& f, int depth = 0);

}  // namespace kal::test
