// Where a window sits in the X server's tree of windows. Main thread only.
#pragma once

#include <SDL.h>

namespace kal {

// True when the window is on X11 and its parent is the root window itself
// (no window manager put a frame around it); false otherwise.
bool IsX11ChildOfRoot(SDL_Window* window);

}  // namespace kal
