// Where the pointer is on an X11 screen, asked of the X server itself
// (SDL's own answer can lag behind pointer warps). Main thread only.
#pragma once

#include <SDL.h>

namespace kal {

// The pointer's screen position; false when the window is not on X11.
bool QueryX11Pointer(SDL_Window* window, int* x, int* y);

}  // namespace kal
