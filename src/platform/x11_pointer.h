// Where the pointer is on an X11 screen, asked of the X server itself
// (SDL's own answer can lag behind pointer warps). Main thread only.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

namespace kal {

// The pointer's screen position; false when the window is not on X11.
bool QueryX11Pointer(SDL_Window* window, int* x, int* y);

// The screen position an X11 pointer event (motion, press, release)
// happened at; false for any other message. SDL's own screen position is
// read when its event is handled, which can be after the window moved.
bool X11PointerEventRoot(const SDL_SysWMmsg* msg, int* x, int* y);

}  // namespace kal
