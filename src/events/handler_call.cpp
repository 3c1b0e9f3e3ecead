/*
 * Collects a handler's message in a HandlerMessage, then turns it into a script table and runs the
 * handler on it. The message keeps bare pointers to names and texts, so these must stay valid
 * until CallHandler has pushed them.
 */
#include "events/handler_call.h"

#include <iterator>

#include "runtime/attributes.h"
#include "vm/api.h"

namespace kal {

HandlerMessage& HandlerMessage::Number(const char* name, double value) {
    // A field beyond the eighth is dropped silently.
    if (count < static_cast<int>(std::size(fields))) {
        MessageField& f = fields[count++];
        f.name = name;
        f.number = value;
    }
    return *this;
}

HandlerMessage& HandlerMessage::Text(const char* name, const char* text, size_t length) {
    if (count < static_cast<int>(std::size(fields))) {
        MessageField& f = fields[count++];
        f.name = name;
        f.text = text;
        f.length = length;
    }
    return *this;
}

namespace {

void PushMessage(ScriptState* L, const HandlerMessage& m) {
    PushNewTable(L);
    PushString(L, "action");
    PushString(L, m.action);
    RawSetAt(L, -3);
    for (int i = 0; i < m.count; ++i) {
        const MessageField& f = m.fields[i];
        PushString(L, f.name);
        if (f.text) PushLString(L, f.text, f.length);
        else PushNumber(L, f.number);
        RawSetAt(L, -3);
    }
}

}  // namespace

ErrorCode CallHandler(ScriptState* L, const HandlerRef& handler, const HandlerMessage& message) {
    // Four slots at the peak: the function, the table, and one key with its value.
    if (!EnsureStack(L, 4)) return kErrOutOfMemory;
    if (!PushHandler(L, handler)) return kOk;
    PushMessage(L, message);
    SetAttributes(L, {{kAttrCallbackNesting, 1}});
    ErrorCode status = ProtectedCall(L, 1, 0);
    SetAttributes(L, {{kAttrCallbackNesting, 0}});
    // Checked after the call, so a quit replaces whatever status the handler gave.
    if (AbortIsRequested(L)) return kErrUserAbort;  // "User abort!": a silent end
    return status;
}

}  // namespace kal
