// The dispatch at the heart of WaitEvent, in this order: fired intervals
// and timeouts; sound events; the pointer's move; dropping input records
// older than the event timeout; the first queued record that makes a label
// jump; the queued records' handlers (keys, window changes, mouse buttons
// to the buttons of the picture); the label buttons under the pointer; the
// buttons' hover changes. Script thread.
#pragma once

#include "events/label_events.h"
#include "vm/api.h"

namespace kal {

struct DispatchResult {
    int code = 0;            // 0, a handler's error, or ResultGosub (a label jump is prepared)
    bool delivered = false;  // a handler ran or a jump was prepared
};

// inWhileMouseOn: WhileMouseOn dispatches; its own button's over label is
// left out.
DispatchResult DispatchEvents(ScriptState* L, const LabelJumpOrigin& origin, bool inWhileMouseOn);

// WaitEvent: dispatches, and until something is delivered waits for the
// next batch of input (a quit ends the wait with 0). kErrWrongUsage inside a handler.
int WaitForEvents(ScriptState* L);

int CmdWaitEvent(ScriptState* L);

}  // namespace kal
