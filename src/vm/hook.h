// The line hook: called before a new script line and when a loop jumps
// back, while line events are wanted (see LineEventsWanted in state.h).
#pragma once

#include "vm/state.h"

namespace kal {

// Line event logic before the instruction that pc follows (pc points past it).
void TraceLine(ScriptState* L, const DecodedInstruction* pc);

}  // namespace kal
