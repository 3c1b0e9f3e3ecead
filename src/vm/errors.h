// Raising script errors: recording the script position and the name of the
// failing function, then unwinding to the innermost protected call.
#pragma once

#include "vm/state.h"

namespace kal {

// Records Errors.currentLine and the command name, then unwinds. Never returns.
[[noreturn]] void RaiseError(ScriptState* L, ErrorCode code);
// Errors.argText = name of the variable that held *slot (or "??") + suffix,
// then RaiseError.
[[noreturn]] void RaiseNamedError(ScriptState* L, const Value* slot, ErrorCode code, const char* suffix);

}  // namespace kal
