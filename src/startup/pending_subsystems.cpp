#include "startup/pending_subsystems.h"

#include "vm/api.h"

namespace kal {

ErrorCode InitPlatform() { return kOk; }
void ShutdownPlatform() {}
ErrorCode OpenDisplay(ScriptState*, PlayerState*) { return kOk; }
ErrorCode RunScript(ScriptState* L) { return ProtectedCall(L, 0, 0); }
void PlayerLineHook(ScriptState*, int) {}
ErrorCode AllocateEventQueue() { return kOk; }
ErrorCode OpenPlayerLibraries(ScriptState*) { return kOk; }
void ForEachRegisteredLibrary(void*, ExportCommandFn, ExportCommandFn) {}
void FreeCommandLibraryList() {}

}  // namespace kal

namespace kal {
ErrorCode CallCommandValue(ScriptState* L, int nargs) { return CallFunction(L, nargs, 0); }
void EmptyImageCache() {}
}  // namespace kal
