// GetAttribute's answers for sprites (#SPRITE): the frame size, the
// transparent colour, the frame count, whether the first frame has a mask
// or an alpha channel, and, for a sprite shown on the displayed picture,
// its position and current frame.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

struct ScriptState;

// The value of attribute `attribute` of sprite id: kErrSpriteNotFound for
// no such sprite, kErrSpriteNotOnScreen for the position and the current
// frame of a sprite the displayed picture does not show,
// kErrUnknownAttribute for attributes sprites do not have. The current
// frame counts from 1, as scripts name frames.
ErrorCode SpriteAttribute(int32_t id, int32_t attribute, int32_t* value);

// The handler of the GetAttribute table: reads the sprite number from
// argument idArg and pushes the answer (1 result) or returns the code
// (with the number for the message).
int SpriteAttributeHandler(ScriptState* L, int idArg, int32_t attribute);

}  // namespace kal
