// Double buffering: drawing goes to a hidden back buffer of the display's
// size, Flip shows it, EndDoubleBuffer returns to the display keeping the
// last flipped frame.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

// By render state kErrSelectBGPicActive, kErrEndDoubleBufferFirst,
// kErrSelectBrushActive, kErrSelectMaskActive, kErrSelectAlphaChannelActive;
// kErrLayersMustBeOff with layers, kErrRemoveSprites with sprites,
// kErrDoubleBufferTransparent for a transparent display; kErrOutOfMemory.
ErrorCode BeginDoubleBuffer();
// kErrNotDoubleBuffering when not active.
ErrorCode EndDoubleBuffer();
// kErrNotDoubleBuffering when not active. Shows the back buffer (scaled to the display when
// the sizes differ) and waits for the frame limit.
ErrorCode Flip();
// The display changed size: a new black front buffer of w x h, shown.
void ResizeFrontBuffer(int32_t width, int32_t height);

}  // namespace kal
