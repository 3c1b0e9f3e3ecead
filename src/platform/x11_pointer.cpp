/*
 * Gets the pointer's position in root window coordinates, either by asking the X server now or by
 * reading it from an X event that SDL passed on. Both ways first check that SDL runs on X11, since
 * the X11 members of its structures are valid only then.
 */
#include "platform/x11_pointer.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace kal {

bool QueryX11Pointer(SDL_Window* window, int* x, int* y) {
    if (!window) return false;
    SDL_SysWMinfo info;
    // SDL checks this version before it fills in the structure, so it must be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* d = info.info.x11.display;
    Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned int buttons = 0;
    // XQueryPointer gives False when the pointer is on another screen than this root window.
    return XQueryPointer(d, DefaultRootWindow(d), &root, &child, x, y, &wx, &wy, &buttons) == True;
}

bool X11PointerEventRoot(const SDL_SysWMmsg* msg, int* x, int* y) {
    if (!msg || msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& e = msg->msg.x11.event;
    switch (e.type) {
        case MotionNotify: *x = e.xmotion.x_root, *y = e.xmotion.y_root; return true;
        case ButtonPress:
        case ButtonRelease: *x = e.xbutton.x_root, *y = e.xbutton.y_root; return true;
        default: return false;
    }
}

}  // namespace kal
