// Reading the screen's pixels on an X11 display (the desktop picture of a
// desktop display), through a connection of its own.
#pragma once

#include <cstdint>

namespace kal {

// Copies the screen rectangle into pixels (0x00RRGGBB, width x height);
// false when no X display is reachable or the rectangle cannot be read.
bool GrabX11Screen(int x, int y, int width, int height, uint32_t* pixels);

}  // namespace kal
