// Intervals and timeouts as the script sees them: a function per id,
// called by the event dispatch once its platform timer has fired (several
// firings between two dispatches count once). Script thread only.
#pragma once

#include "runtime/error_codes.h"
#include "vm/api.h"

namespace kal {

// Step one of the dispatch: every fired timer's function, in the order of
// the timers; a timeout's record goes before its function runs. Stops at
// the first non-zero result. *delivered when a function ran.
ErrorCode DispatchTimers(ScriptState* L, bool* delivered);

// Forgets every interval and timeout (releasing the functions when
// release is set) and their platform timers.
void ClearTimerFunctions(ScriptState* L, bool release);

int CmdSetInterval(ScriptState* L);
int CmdSetTimeout(ScriptState* L);
int CmdClearInterval(ScriptState* L);
int CmdClearTimeout(ScriptState* L);
int CmdChangeInterval(ScriptState* L);

}  // namespace kal
