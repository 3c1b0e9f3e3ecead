// InKeyStr: reading a line typed on the keyboard, echoed at the cursor.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/error_codes.h"

namespace kal {

struct ScriptState;

// Which characters line input accepts (#ALL ... #HEXNUMERICAL).
enum class InputMode : int32_t { All = 0, Alphanumerical = 1, Alphabetical = 2, Numerical = 3, HexNumerical = 4 };

inline constexpr size_t kMaxInputLength = 1024;

// Whether mode (any number) accepts the character code; codes from 256 on
// are special keys and never accepted.
bool InputAccepts(int32_t mode, int32_t code);

// The body of InKeyStr: refused under SelectBGPic (kErrSelectBGPicActive),
// SelectBrush (kErrSelectBrushActive, or kErrEndDoubleBufferFirst while
// double buffering), SelectMask (kErrSelectMaskActive) and
// SelectAlphaChannel (kErrSelectAlphaChannelActive). Reads keys until ENTER
// or RETURN (or one character beyond 1024, or the user quits), echoing each
// accepted character ("*" with password) and taking it back on BACKSPACE;
// then prints the whole line where the input started. maxLength 0 = no
// limit. *out is the typed text.
ErrorCode ReadLine(ScriptState* L, int32_t mode, int32_t maxLength, bool password, std::string* out);

}  // namespace kal
