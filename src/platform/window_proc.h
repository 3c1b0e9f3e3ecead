// The display window's procedure: turns one input event into the shared
// flags, the key state, the button states and queued event records, and
// does the own drag of a borderless window by its top 20 pixels and the
// own resize of a borderless sizeable window by its bottom-right corner.
// Main thread only.
#pragma once

#include "platform/backend.h"
#include "platform/platform_state.h"

namespace kal {

inline constexpr int kDragZone = 20;

void HandleWindowInput(const InputEvent& ev, WindowState& ws);

}  // namespace kal
