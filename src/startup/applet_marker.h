// The marker block itself (layout in format/applet_marker.h), kept in the
// program's read-only data so that the toolchain can patch the offset of
// an appended applet into a copy of the program.
#pragma once

#include <cstdint>

#include "format/applet_marker.h"

namespace kal {

// Volatile so that reading the offset is never folded to the built-in value.
extern const volatile uint8_t AppletMarker[kMarkerSize];

// Copies the block (PlayerMain works on a local copy).
void CopyAppletMarker(uint8_t out[kMarkerSize]);

}  // namespace kal
