// Commands as libraries declare them (their constants: format/player_constants.h),
// and the list of registered command libraries (registration order).
#pragma once

#include <cstddef>

#include "format/player_constants.h"
#include "vm/api.h"

namespace kal {

// {name in its documented form ("SetFont"), handler}; a table ends with a null name.
struct CommandEntry {
    const char* name;
    CommandFn handler;
};

// Appends (library name, command table) to the command-library list and
// has error reports name commands through LookupCommandName. An
// allocation failure leaves the pair out; the library stays usable.
void RegisterCommandTable(const CommandEntry* table, const char* libraryName);
// The registered name of a command, searched case-insensitively in
// registration order; null when no library has it.
const char* LookupCommandName(const char* name);

struct CommandLibrary {
    const char* name;
    const CommandEntry* commands;
};
// The registered libraries in order (for the command export).
size_t CommandLibraryCount();
CommandLibrary CommandLibraryAt(size_t index);
// Number of entries of a command table (up to its null name).
size_t CommandCount(const CommandEntry* table);
// Empties the list (shutdown).
void ClearCommandLibraries();

}  // namespace kal
