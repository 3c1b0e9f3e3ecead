/*
 * Builds the argument table for a script callback, runs the call and turns the outcome into a
 * CallbackAnswer.
 */
#include "libs/dos_callback.h"

#include "commands/args.h"
#include "runtime/attributes.h"

namespace kal {

CallbackAnswer CallProgressCallback(ScriptState* L, int fn, std::initializer_list<CallbackField> fields) {
    CallbackAnswer answer;
    // The function goes below its single argument, as the call expects.
    PushCopy(L, fn);
    PushNewTable(L);
    for (const CallbackField& f : fields) {
        PushString(L, f.name);
        if (f.text) PushLString(L, f.text->data(), f.text->size());
        else PushNumber(L, f.number);
        // With name and value pushed, the table sits at -3.
        RawSetAt(L, -3);
    }
    SetAttributes(L, {{kAttrCallbackNesting, 1}});
    answer.error = ProtectedCall(L, 1, 1);
    SetAttributes(L, {{kAttrCallbackNesting, 0}});
    answer.aborted = AbortIsRequested(L);
    // No result is read or popped after an error.
    if (answer.error) return answer;
    ErrorCode notNumber = 0;
    answer.value = ResultNumber(L, -1, &notNumber);
    answer.isNumber = notNumber == 0;
    Pop(L, 1);
    return answer;
}

}  // namespace kal
