#include "startup/pending_subsystems.h"

#include "vm/api.h"

namespace kal {

ErrorCode InitPlatform() { return kOk; }
void ShutdownPlatform() {}
ErrorCode OpenDisplay(ScriptState*, PlayerState*) { return kOk; }
ErrorCode RunScript(ScriptState* L) { return ProtectedCall(L, 0, 0); }
void PlayerLineHook(ScriptState*, int) {}
ErrorCode AllocateEventQueue() { return kOk; }

}  // namespace kal

namespace kal {
void EmptyImageCache() {}
}  // namespace kal
