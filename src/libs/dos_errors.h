// The error codes of the DOS library's path commands, and reading a path
// argument.
#pragma once

#include <string>

#include "runtime/error_codes.h"
#include "vm/api.h"

namespace kal {

// Argument n as a string (CheckString); false when it is empty.
bool PathArgument(ScriptState* L, int n, std::string* path);
// Errors.argText = path; returns code.
ErrorCode PathError(ErrorCode code, const std::string& path);
inline ErrorCode LockError(const std::string& path) { return PathError(kErrLockPath, path); }

}  // namespace kal
