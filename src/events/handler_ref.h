// Script functions the event library keeps (event handlers, button
// handlers, interval and timeout functions): references in the machine's
// registry, tagged with the machine they were made on. The library starts
// anew on every machine it opens on, so a reference left over from an
// earlier machine (a button of a picture that outlived it) counts as none
// and is never released into the wrong registry.
#pragma once

#include "vm/api.h"

namespace kal {

struct HandlerRef {
    int key = -1;
    unsigned machine = 0;
};

// The machine the library runs on now (a new one with every open).
void BeginHandlerMachine(ScriptState* L);
ScriptState* HandlerMachine();

// Pops the top value (a function) and keeps it.
HandlerRef KeepHandler(ScriptState* L);
// A copy of the function at stack index.
HandlerRef KeepHandlerAt(ScriptState* L, int index);
// Whether the reference names a function of the current machine.
bool IsSet(const HandlerRef& ref);
// Pushes the function; false (nothing pushed) when the reference is none.
bool PushHandler(ScriptState* L, const HandlerRef& ref);
// Releases the function and makes the reference none.
void ReleaseHandler(ScriptState* L, HandlerRef& ref);

}  // namespace kal
