// The progress callbacks of DeleteFile and CopyFile: the script function is
// called with one table of fields and its result read as a number.
#pragma once

#include <initializer_list>
#include <string>

#include "runtime/error_codes.h"
#include "vm/api.h"

namespace kal {

struct CallbackField {
    const char* name;
    const std::string* text;  // null: the number is the value
    double number;
};

struct CallbackAnswer {
    ErrorCode error = 0;     // the code a failing callback ended with
    bool aborted = false;    // the player is being stopped
    bool isNumber = true;    // the result converted to a number
    double value = 0;        // the result (0 when it is not a number)
};

// Calls the function at stack index fn as a protected callback (the
// callback nesting counter raised around it) with one new table.
CallbackAnswer CallProgressCallback(ScriptState* L, int fn, std::initializer_list<CallbackField> fields);

}  // namespace kal
