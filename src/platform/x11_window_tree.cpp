/*
 * Asks the X server whether a window's parent is the root window itself, which is not so once a
 * window manager has put it inside a frame.
 */
#include "platform/x11_window_tree.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace kal {

bool IsX11ChildOfRoot(SDL_Window* window) {
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* d = info.info.x11.display;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, info.info.x11.window, &root, &parent, &children, &n)) return false;
    // Xlib allocates the list of children, which is not needed here but has to be freed by the
    // caller.
    if (children) XFree(children);
    return parent == root;
}

}  // namespace kal
