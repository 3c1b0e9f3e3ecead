// The error codes of the DOS library's path commands, and reading a path
// argument.
#pragma once

#include <string>

#include "runtime/error_codes.h"
#include "vm/api.h"

namespace kal {

inline constexpr ErrorCode kErrWrongUsage = 1055;       // "Wrong usage/parameters for this command!..."
inline constexpr ErrorCode kErrCreateDirectory = 1084;  // "Error creating directory %s !"
inline constexpr ErrorCode kErrLockDirectory = 1048;    // "Error locking directory %s !"
inline constexpr ErrorCode kErrDeleteFile = 1142;       // "Could not delete file!"
inline constexpr ErrorCode kErrRename = 1144;           // "Could not rename file!"
inline constexpr ErrorCode kErrNotDirectory = 1249;     // "%s is not a directory!"
inline constexpr ErrorCode kErrSetAttributes = 1281;    // "Error setting file attributes!"
inline constexpr ErrorCode kErrSetDate = 1282;          // "Error setting file date!"
inline constexpr ErrorCode kErrDateFormat = 1284;       // "Invalid date format specification!"
inline constexpr ErrorCode kErrLockPath = 1285;         // "Error locking %s!"

// Argument n as a string (CheckString); false when it is empty.
bool PathArgument(ScriptState* L, int n, std::string* path);
// ErrorArgText = path; returns code.
ErrorCode PathError(ErrorCode code, const std::string& path);
inline ErrorCode LockError(const std::string& path) { return PathError(kErrLockPath, path); }

}  // namespace kal
