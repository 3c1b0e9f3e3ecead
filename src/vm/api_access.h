// Stack index resolution shared by the native interface's files.
#pragma once

#include "vm/state.h"

namespace kal {

// The value an index names, or the shared "none" value (tag kTypeNone),
// which must never be written.
Value* IndexToValue(ScriptState* L, int index);
extern Value kNoneValue;

inline void PushValue(ScriptState* L, const Value& v) {
    if (L->top >= L->stackLast) GrowStack(L, 1);
    *L->top++ = v;
}

}  // namespace kal
