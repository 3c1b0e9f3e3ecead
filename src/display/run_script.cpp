/*
 * Runs the main closure by handing RunScriptWith a callback that makes the protected call.
 */
#include "display/script_thread.h"

#include "platform/platform.h"
#include "vm/api.h"

namespace kal {

ErrorCode RunScript(ScriptState* L) {
    return RunScriptWith(L, [](ScriptState* s) { return ProtectedCall(s, 0, 0); });
}

}  // namespace kal
