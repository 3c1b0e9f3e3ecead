#include "startup/pending_subsystems.h"

#include "vm/api.h"

namespace kal {

void ForEachRegisteredLibrary(void*, ExportCommandFn, ExportCommandFn) {}
void FreeCommandLibraryList() {}

}  // namespace kal

namespace kal {
ErrorCode CallCommandValue(ScriptState* L, int nargs) { return CallFunction(L, nargs, 0); }
void EmptyImageCache() {}
}  // namespace kal
