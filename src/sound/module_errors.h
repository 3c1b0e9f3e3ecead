// The error codes that the module player and its commands return. They
// live here until the shared catalogue names them; callers use these names
// only.
#pragma once

#include "runtime/error_codes.h"

namespace kal {

// "Could not read all characters from file!..." : the file is shorter than
// its header and the patterns its order table names.
inline constexpr ErrorCode kErrModuleShortRead = 1009;
// "Wrong usage/parameters for this command!..." : PlaySubsong with nothing
// playing or with a position outside the order table.
inline constexpr ErrorCode kErrModuleUsage = 1055;
// "Unknown music format!" : no "M.K." signature.
inline constexpr ErrorCode kErrModuleFormat = 1234;

}  // namespace kal
