// Error codes shared by every routine and command of the player.
//
// 0 is success; 1000..1301 name a failure with a fixed English message
// (see FormatErrorText). Commands share the same channel with small
// non-negative result counts and the gosub requests -1 and -2.
#pragma once

#include <cstdint>

namespace kal {

using ErrorCode = int32_t;

// The codes that the player's own flow refers to by name. Every other code
// is written as its number with the message in a comment.
enum : ErrorCode {
    kOk = 0,
    kErrOutOfMemory = 1000,
    kErrUserAbort = 1003,
    kErrNotEnoughArguments = 1014,
    kErrSyntax = 1018,
    kErrValueExpected = 1024,
    kErrCannotOpen = 1025,
    kErrWrongOperator = 1030,
    kErrObjectNotFound = 1041,
    kErrCannotReadFile = 1045,
    kErrCannotWriteFile = 1052,
    kErrNoScriptFile = 1059,
    kErrWrongArguments = 1060,
    kErrComposedMessage = 1064,
    kErrInternalLimit = 1066,
    kErrDivisionByZero = 1089,
    kErrStackOverflow = 1134,
    kErrNumberExpected = 1137,
    kErrStringExpected = 1138,
    kErrTableExpected = 1139,
    kErrFunctionExpected = 1184,
    kErrTooManyArguments = 1192,
    kErrUnexpectedEof = 1197,
    kErrBadBytecode = 1202,
    kErrAppletVersion = 1208,
    kErrUnknownSection = 1209,
    kErrNotAnApplet = 1210,
    kErrCompileNotPossible = 1211,
    kErrFileDoesNotExist = 1212,
    kErrScriptMessage = 1238,
    kErrWrongBackfill = 1242,
    kErrUnknownExeType = 1265,
};

// First and last code with a catalogue entry.
inline constexpr ErrorCode kFirstErrorCode = 1000;
inline constexpr ErrorCode kLastErrorCode = 1301;

// The catalogue text of code, or nullptr when the code has none (outside
// 1000..1301, 1248, 1264, and the two codes whose text is ErrorArgText).
const char* ErrorMessage(ErrorCode code);

}  // namespace kal
