// GetAttribute's answers for layers (#LAYER): the layer's size, position,
// kind, visibility, anim frames and number.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

struct ScriptState;

// The value of attribute `attribute` of layer n of the target picture:
// kErrLayersRequired with layers off, kErrLayerRange for no such layer,
// kErrNotAnimLayer for the frame attributes of other layers,
// kErrUnknownAttribute for attributes layers do not have. The current
// frame counts from 1, as scripts name frames.
ErrorCode LayerAttribute(int32_t n, int32_t attribute, int32_t* value);

// The handler of the GetAttribute table: reads the layer (number or name)
// from argument idArg and pushes the answer (1 result) or returns the code.
int LayerAttributeHandler(ScriptState* L, int idArg, int32_t attribute);

}  // namespace kal
