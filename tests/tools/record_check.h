// Test helpers over compiled function records: the loader's static rules
// (so that tests can check every emitted record is loadable) and a
// readable listing for failure messages.
#pragma once

#include <string>

#include "bytecode/function_record.h"

namespace kal::test {

// Empty when the record tree passes the loader's verification rules,
// otherwise a description of the first violation.
std::string CheckRecord(const bytecode::FunctionRecord& f);

// One line per instruction: "index [line] NAME A B C" (Bx / sBx / sJ by mode).
std::string Listing(const bytecode::FunctionRecord& f, int depth = 0);

}  // namespace kal::test
