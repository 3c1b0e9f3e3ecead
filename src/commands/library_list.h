// The eighteen command libraries of the player in their opening order, and
// the constant lookup the compiler uses without a machine.
#pragma once

#include <cstddef>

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

inline constexpr size_t kPlayerLibraryCount = 18;
// string, math, graphics, draw, moveobject, dos, event, system, layers,
// text, anim, display, sound, brush, bgpic, transitionfx, sprite, memblock.
const LibraryDescriptor* const* PlayerLibraries();

// OpenLibrary, RegisterCommandTable and (when it has any) RegisterConstants.
ErrorCode OpenStandardLibrary(ScriptState* L, const LibraryDescriptor& library);
// Opens the 18 libraries in order, emptying the stack after each; the first
// non-zero result ends it.
ErrorCode OpenPlayerLibraries(ScriptState* L);

// Case-insensitive lookup of a constant (name without '#') in every
// library's constant table.
bool LookupPlayerConstant(const char* name, double* value);

}  // namespace kal
