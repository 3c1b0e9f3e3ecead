// Calling one script handler with its message: a new table holding
// "action" and the fields of the message's kind, passed as the only
// argument of a protected call with the callback nesting counter raised.
#pragma once

#include <cstddef>

#include "events/handler_ref.h"
#include "runtime/error_codes.h"

namespace kal {

struct MessageField {
    const char* name = nullptr;
    const char* text = nullptr;  // null: the number is the value
    size_t length = 0;
    double number = 0;
};

struct HandlerMessage {
    explicit HandlerMessage(const char* actionText) : action(actionText) {}
    HandlerMessage& Number(const char* name, double value);
    HandlerMessage& Text(const char* name, const char* text, size_t length);

    const char* action;
    MessageField fields[8];
    int count = 0;
};

// 0, the handler's own error, or kErrUserAbort when the user quit (or the
// script ended) while it ran. A reference that is none calls nothing and
// gives 0.
ErrorCode CallHandler(ScriptState* L, const HandlerRef& handler, const HandlerMessage& message);

}  // namespace kal
