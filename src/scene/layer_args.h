// Reading layer arguments of commands, and the render-state rule every
// layers command starts with.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

struct BGPic;
struct ScriptState;

// The number of the picture's layer with that name (case-insensitive), 0
// when none has it.
int32_t FindLayerByName(const BGPic* pic, const char* name);

// ResolveLayerArg (ReadLayerArg here): a number argument as it is; a string the number of the
// target picture's layer of that name (0 when none has it); any other type
// raises kErrStringOrNumberExpected.
int32_t ReadLayerArg(ScriptState* L, int n);

// Under SelectBrush (and double buffering) kErrSelectBrushActive, under
// SelectMask kErrSelectMaskActive, under SelectAlphaChannel
// kErrSelectAlphaChannelActive; then, when needLayers, kErrLayersRequired
// while layers are off.
ErrorCode CheckLayerCommandState(bool needLayers = true);

}  // namespace kal
