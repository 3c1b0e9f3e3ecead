// The script thread as the player runs it: RunScript runs the main closure
// on the platform's message loop, and LineHook is the abort check before
// each line and after each wake-up.
#pragma once

#include "runtime/error_codes.h"

namespace kal {

struct ScriptState;

// Runs the main closure (on top of the stack) as a protected call on the
// script thread (RunScriptWith) and returns the script's code.
ErrorCode RunScript(ScriptState* L);

// Script thread: repaints a pending paint (at most every 10 ms), applies a
// pending window resize, and turns the quit request into the machine's
// abort flag. Returns the quit request. OpenDisplay installs it as the
// platform's abort check.
int LineHook(ScriptState* L);
// The machine's line hook (calls LineHook).
void PlayerLineHook(ScriptState* L, int line);
// Installs PlayerLineHook on attention: the interpreter runs line events
// only while the main thread's requests (quit, paint, resize) are pending,
// which raise attention on the machine that RunScript runs. LoadScript
// installs it.
void InstallPlayerLineHook(ScriptState* L);

}  // namespace kal
