// What a command library is: its name, its open routine and its command
// and constant tables (the player's list of libraries: startup/player_libraries.h).
#pragma once

#include "commands/command_list.h"

namespace kal {

struct LibraryDescriptor;
// A library's open routine: may allocate its own buffers (kErrOutOfMemory on failure),
// then registers its commands and constants; returns 0 or a code.
using LibraryOpenFn = ErrorCode (*)(ScriptState* L, const LibraryDescriptor& library);

struct LibraryDescriptor {
    const char* name;
    LibraryOpenFn open;
    const CommandEntry* commands;
    const ConstantEntry* constants;
};

// OpenLibrary, RegisterCommandTable and (when it has any) RegisterConstants.
ErrorCode OpenStandardLibrary(ScriptState* L, const LibraryDescriptor& library);

}  // namespace kal
