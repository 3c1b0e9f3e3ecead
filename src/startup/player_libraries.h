// The eighteen command libraries of the player in their opening order.
// The list names libraries of every layer, so it lives here at the top.
#pragma once

#include <cstddef>

#include "commands/library_list.h"

namespace kal {

inline constexpr size_t kPlayerLibraryCount = 18;
// string, math, graphics, draw, moveobject, dos, event, system, layers,
// text, anim, display, sound, brush, bgpic, transitionfx, sprite, memblock.
const LibraryDescriptor* const* PlayerLibraries();

// Opens the 18 libraries in order, emptying the stack after each; the first
// non-zero result ends it.
ErrorCode OpenPlayerLibraries(ScriptState* L);

}  // namespace kal
