// Double buffering: drawing goes to a hidden back buffer of the display's
// size, Flip shows it, EndDoubleBuffer returns to the display keeping the
// last flipped frame.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

// 1056, 1228, 1082, 1146, 1166 by render state; 1161 with layers, 1223
// with sprites, 1229 for a transparent display; 1000.
ErrorCode BeginDoubleBuffer();
// 1243 when not active.
ErrorCode EndDoubleBuffer();
// 1243 when not active. Shows the back buffer (scaled to the display when
// the sizes differ) and waits for the frame limit.
ErrorCode Flip();
// The display changed size: a new black front buffer of w x h, shown.
void ResizeFrontBuffer(int32_t width, int32_t height);

}  // namespace kal
