// The layout of the marker block in the player program's read-only data.
// A copy of the player with an applet appended has the applet's file
// offset patched into the block; the toolchain's attach step finds the
// block by its maker text and signature.
#pragma once

#include <cstdint>

namespace kal {

inline constexpr int kMarkerSize = 44;
inline constexpr int kMarkerOffsetField = 32;  // big-endian u32 at bytes 32..35
inline constexpr int kMarkerSignatureField = 36;  // the 8 signature bytes at 36..43
inline constexpr char kMarkerMaker[] = "Quellmoors Interactive Studios";
inline constexpr uint8_t kMarkerSignature[8] = {0xC0, 0xDE, 0xCA, 0xFE, 0xC0, 0xCA, 0xC0, 0x1A};
// The offset field of a player without an appended applet.
inline constexpr uint32_t kNoAppletOffset = 0xDEADC0DE;

// Bytes 32..35 of a block, big-endian.
constexpr uint32_t MarkerOffset(const uint8_t marker[kMarkerSize]) {
    const uint8_t* p = marker + kMarkerOffsetField;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace kal
