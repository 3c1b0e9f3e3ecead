// The debug interface: stack levels, function information and the names
// of the variables that held a value.
#pragma once

#include "vm/state.h"

namespace kal {

struct DebugRecord {
    const char* source = nullptr;  // "=[C]", "=(tail call)" or the prototype's source (may be null)
    const char* kind = nullptr;    // "C", "main", "Kalimbra" or "tail"
    int lineDefined = -1;
    int currentLine = -1;
    int upvalueCount = 0;
    const char* name = nullptr;
    const char* nameKind = "";  // "global", "local", "field" or ""
    int frameIndex = 0;         // 0: a lost tail call
};

// Level 0 is the running function; false when the level does not exist.
bool GetStackLevel(ScriptState* L, int level, DebugRecord* rec);
// Options S, l, u, n, f; a leading '>' takes the function from the top of
// the stack (popped; kErrFunctionExpected when it is not a function). 'f' pushes the function.
bool GetInfo(ScriptState* L, const char* options, DebugRecord* rec);

// Name of register reg of a script frame at its current instruction; null
// with *kind set when the variable is known but has no name.
const char* RegisterName(const CallFrame* f, int reg, const char** kind);
// Whether the n-th (1-based) local active at instruction pc exists; *name
// is its name (null when it was stored without one).
bool LocalName(const Proto* p, int n, int pc, const char** name);

}  // namespace kal
