// GetAttribute's answers for anims (#ANIM): the frame size as shown now
// (after ScaleAnim), the transparent colour and the frame count.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

struct ScriptState;

// The value of attribute `attribute` of anim id: kErrAnimNotFound for no
// such anim, kErrUnknownAttribute for attributes anims do not have.
ErrorCode AnimAttribute(int32_t id, int32_t attribute, int32_t* value);

// The handler of the GetAttribute table: reads the anim number from
// argument idArg and pushes the answer (1 result) or returns the code
// (with the number for the message).
int AnimAttributeHandler(ScriptState* L, int idArg, int32_t attribute);

}  // namespace kal
