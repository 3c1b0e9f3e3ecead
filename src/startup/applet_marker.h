// The marker block in the program's read-only data. A copy of the player
// with an applet appended has the applet's file offset patched into it.
#pragma once

#include <cstdint>

namespace kal {

inline constexpr int kMarkerSize = 44;
inline constexpr int kMarkerOffsetField = 32;  // big-endian u32 at bytes 32..35
inline constexpr char kMarkerMaker[] = "Quellmoors Interactive Studios";
inline constexpr uint8_t kMarkerSignature[8] = {0xC0, 0xDE, 0xCA, 0xFE, 0xC0, 0xCA, 0xC0, 0x1A};

// Volatile so that reading the offset is never folded to the built-in value.
extern const volatile uint8_t AppletMarker[kMarkerSize];

// Copies the block (PlayerMain works on a local copy).
void CopyAppletMarker(uint8_t out[kMarkerSize]);
// Bytes 32..35 of a block, big-endian.
uint32_t MarkerOffset(const uint8_t marker[kMarkerSize]);

}  // namespace kal
