/*
 * Keeps script functions as registry keys stamped with a machine number that BeginHandlerMachine
 * advances, so one call turns all older references into none.
 */
#include "events/handler_ref.h"

#include "commands/references.h"

namespace kal {

namespace {
unsigned g_machine = 0;
ScriptState* g_L = nullptr;
}  // namespace

void BeginHandlerMachine(ScriptState* L) {
    g_L = L;
    // Zero is skipped on wraparound because it is the stamp of an empty HandlerRef.
    if (++g_machine == 0) g_machine = 1;
}

ScriptState* HandlerMachine() { return g_L; }

HandlerRef KeepHandler(ScriptState* L) {
    HandlerRef ref;
    ref.key = MakeReference(L, REGISTRY_INDEX);
    ref.machine = g_machine;
    return ref;
}

HandlerRef KeepHandlerAt(ScriptState* L, int index) {
    PushCopy(L, index);
    return KeepHandler(L);
}

bool IsSet(const HandlerRef& ref) { return ref.key >= 0 && ref.machine == g_machine && g_L; }

bool PushHandler(ScriptState* L, const HandlerRef& ref) {
    if (!IsSet(ref)) return false;
    RawGetIndex(L, REGISTRY_INDEX, ref.key);
    return true;
}

void ReleaseHandler(ScriptState* L, HandlerRef& ref) {
    // A stale key is only forgotten: in the present registry it may belong to something else.
    if (IsSet(ref) && L == g_L) FreeReference(L, REGISTRY_INDEX, ref.key);
    ref = HandlerRef{};
}

}  // namespace kal
