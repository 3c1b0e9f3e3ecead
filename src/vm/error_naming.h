// Naming the command or script function an error arose in, and the rule
// the dispatcher applies to a command that returned an error code.
#pragma once

#include "runtime/error_codes.h"

namespace kal {

struct ScriptState;

// Fills Errors.currentCommand (and Errors.currentLine while it is -1) from
// the machine's call stack; only what is still unset.
void NameCurrentCommand(ScriptState* L);
// The dispatcher's rule for a command that returned code (>= 1000): may
// unwind (never returns then) or return to let the script continue.
void OnCommandError(ScriptState* L, ErrorCode code);

// The registered (documented) form of a native command's name ("strlen" ->
// "StrLen"), null when no library has it. The command layer installs its
// lookup when it registers a command table; until then a native command
// is named as it was called.
using CommandNameResolver = const char* (*)(const char* name);
void SetCommandNameResolver(CommandNameResolver resolver);

}  // namespace kal
