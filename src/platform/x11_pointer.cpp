#include "platform/x11_pointer.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace kal {

bool QueryX11Pointer(SDL_Window* window, int* x, int* y) {
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* d = info.info.x11.display;
    Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned int buttons = 0;
    return XQueryPointer(d, DefaultRootWindow(d), &root, &child, x, y, &wx, &wy, &buttons) == True;
}

}  // namespace kal
