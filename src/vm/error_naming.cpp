// Naming the command or script function an error arose in, and the
// rule the dispatcher applies to a command that returned an error code.
#include "vm/error_naming.h"

#include <cstring>

#include "runtime/error_state.h"
#include "vm/debug.h"
#include "vm/state.h"

namespace kal {

namespace {
CommandNameResolver g_commandNames = nullptr;
}  // namespace

void SetCommandNameResolver(CommandNameResolver resolver) { g_commandNames = resolver; }

void NameCurrentCommand(ScriptState* L) {
    DebugRecord rec;
    // Walks outwards from the running function until both a name and a line are set, or the stack
    // ends. A level that gives no name leaves the search to the next one out.
    for (int level = 0; GetStackLevel(L, level, &rec); ++level) {
        if (CurrentCommandIsNone()) {
            GetInfo(L, "Sn", &rec);
            bool native = std::strcmp(rec.kind, "C") == 0;
            bool named = rec.nameKind[0] != '\0';
            if (std::strcmp(rec.kind, "tail") == 0 || std::strcmp(rec.kind, "main") == 0) {
                // The main chunk and lost tail calls name nothing.
            } else if (native) {
                if (named && rec.name) {
                    const char* registered = g_commandNames ? g_commandNames(rec.name) : nullptr;
                    SetCurrentCommand(registered ? registered : rec.name);
                }
            } else if (named) {
                SetCurrentCommand(rec.name ? rec.name : "anonymous");
            } else {
                SetCurrentCommand("<<unnamed>>");
            }
        }
        // The line comes from level 1 whichever level the loop has reached, so it is the line of
        // the running function's caller.
        if (Errors.currentLine == -1) {
            DebugRecord caller;
            if (GetStackLevel(L, 1, &caller)) {
                GetInfo(L, "l", &caller);
                Errors.currentLine = caller.currentLine;
            }
        }
        if (!CurrentCommandIsNone() && Errors.currentLine != -1) break;
    }
}

void OnCommandError(ScriptState* L, ErrorCode code) {
    Errors.lastCommandError = code;
    // Inside a callback the abort signal is left alone: a trapped error is only thrown, and an
    // untrapped one returns with the command name and line kept.
    if (Errors.callbackDepth != 0) {
        if (Errors.trapping) {
            NameCurrentCommand(L);
            Throw(L, code);
        }
        return;
    }
    if (Errors.trapping) {
        NameCurrentCommand(L);
        // The signal is raised before the throw, because nothing after Throw runs. An interpreter
        // loop that sees it abandons its frames.
        SetSignal(L, kSignalAbort, true);
        Throw(L, code);
    }
    // The script goes on, so the name and line are reset; at -1 the line can be filled afresh for
    // the next error.
    SetCurrentCommand("----");
    Errors.currentLine = -1;
}

}  // namespace kal
