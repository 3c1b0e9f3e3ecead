// Selecting a drawing target: a brush's bitmap, mask or alpha channel, or
// the layers of a background picture, and returning to the display (or to
// the double buffer a selection interrupted).
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

// SelectBrush, SelectMask and SelectAlphaChannel (state = the render state
// to enter). kErrBrushNotFound for a missing brush, kErrOutOfMemory when its target record cannot
// be made.
ErrorCode SelectBrushTarget(int32_t state, int32_t id);
// SelectBGPic: kErrLayersRequired with layers off, kErrBGPicNotFound for a missing picture.
ErrorCode SelectBGPicTarget(int32_t id);
// EndSelect's body: back to the suspended double buffer or the display,
// with the display's text cursor, margins and layers switch restored.
void EndSelectTarget();

// The display's text cursor (0, 0) and margins (0, width - 1) after it
// shows a picture or changes size: kept aside while another target is
// selected (EndSelect restores them), else set on the attribute bus.
void ResetDisplayTextSettings(int32_t width);

// Before drawing into a selected brush for the first time since its
// selection: its layers detach, SelectMask gives it an all-visible mask
// and SelectAlphaChannel an opaque alpha channel where missing.
ErrorCode BeginTargetDrawing();
// What every drawing command calls first: BeginTargetDrawing when a brush
// is selected and nothing was drawn into it yet.
ErrorCode PrepareTargetDrawing();

// The mask mode and alpha intensity as attribute tags 9 and 11.
int MaskAlphaAttributeSetter(int tag, intptr_t value);
int MaskAlphaAttributeGetter(int tag, void* address);

}  // namespace kal
