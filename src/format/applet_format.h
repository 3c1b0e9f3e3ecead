// The applet container's framing as the player reads it and the toolchain
// writes it: the magic at its start. The section kinds and declaration
// types that follow it are in format/settings_kinds.h.
#pragma once

#include <cstdint>

namespace kal::applet {

// "KLA" and a NUL, as bytes and read as one big-endian number.
inline constexpr uint8_t kMagic[4] = {'K', 'L', 'A', 0};
inline constexpr uint32_t kMagicNumber = 0x4B4C4100;

}  // namespace kal::applet
