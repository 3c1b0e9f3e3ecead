// The window system's own message box, through SDL. SDL's X11 box runs in
// a child process that it forks without exec, so it is only ever shown
// from the main thread: the script thread waits for it, and no other
// thread of the player uses Xlib, so the child inherits no lock that
// another thread holds in the middle of a call.
#pragma once

#include <SDL.h>

#include "platform/backend.h"

namespace kal {

// Main thread. The index of the pressed button (0 = leftmost), -1 when the
// box was closed otherwise, or kMessageBoxUnavailable when the window
// system could not show it.
inline constexpr int kMessageBoxUnavailable = -2;
int ShowSdlMessageBox(const MessageBoxSpec& request, SDL_Window* parent);

}  // namespace kal
