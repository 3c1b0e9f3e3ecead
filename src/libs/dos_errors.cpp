/*
 * Reads path arguments by their length, and records a failing path as the error text before
 * handing back its code.
 */
#include "libs/dos_errors.h"

#include "commands/args.h"
#include "runtime/error_state.h"

namespace kal {

bool PathArgument(ScriptState* L, int n, std::string* path) {
    size_t length = 0;
    const char* text = CheckString(L, n, &length);
    path->assign(text, length);
    return length > 0;
}

ErrorCode PathError(ErrorCode code, const std::string& path) {
    SetErrorArgText(path.c_str());
    return code;
}

}  // namespace kal
