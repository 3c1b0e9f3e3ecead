// The state rules of the commands that show things on the displayed
// picture themselves (sprites, anims played in place, moves).
#pragma once

#include "runtime/error_codes.h"

namespace kal {

// kErrSelectBGPicActive under SelectBGPic, kErrSelectBrushActive under
// SelectBrush (kErrEndDoubleBufferFirst while double buffering),
// kErrSelectMaskActive, kErrSelectAlphaChannelActive.
ErrorCode CheckDisplayRenderState();
// The render-state rule, then kErrLayersMustBeOff while layers are on or
// the displayed picture holds layers.
ErrorCode CheckSpriteState();

}  // namespace kal
