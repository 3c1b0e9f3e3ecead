/*
 * Opens a connection to the X server, copies the visible part of a rectangle from the root window
 * and converts each pixel to 0x00RRGGBB using the image's colour masks. An error handler that
 * ignores errors is in place while the connection is used, so a refused read ends in false.
 */
#include "platform/x11_screen_grab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace kal {

namespace {

// Xlib's default handler ends the process on a protocol error; with this one, XGetImage just
// returns null.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// The shift that brings a channel mask's top bit to bit 7.
int ShiftFor(unsigned long mask) {
    int top = -1;
    for (int b = 0; b < 32; ++b)
        if (mask & (1ul << b)) top = b;
    // Mask 0xFF0000 has its top bit at 23 and gives 16; mask 0x1F has it at 4 and gives -3, which
    // means a shift to the left.
    return top - 7;
}

}  // namespace

bool GrabX11Screen(int x, int y, int width, int height, uint32_t* pixels) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    auto previous = XSetErrorHandler(IgnoreErrors);
    int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
    // Only the part on the screen can be read; the rest stays black.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    // For x = -10 and width 100 this reads columns 0 to 89, which land in columns 10 to 99 of
    // pixels. Entries outside the screen are not written, so the caller must have blackened them
    // beforehand.
    int x1 = std::min(sw, x + width), y1 = std::min(sh, y + height);
    bool ok = false;
    if (x1 > x0 && y1 > y0) {
        XImage* img = XGetImage(d, DefaultRootWindow(d), x0, y0, x1 - x0, y1 - y0, AllPlanes, ZPixmap);
        if (img) {
            int rs = ShiftFor(img->red_mask), gs = ShiftFor(img->green_mask), bs = ShiftFor(img->blue_mask);
            auto channel = [](unsigned long v, unsigned long mask, int shift) {
                unsigned long c = v & mask;
                return static_cast<uint32_t>((shift >= 0 ? c >> shift : c << -shift) & 0xFF);
            };
            for (int j = y0; j < y1; ++j)
                for (int i = x0; i < x1; ++i) {
                    unsigned long v = XGetPixel(img, i - x0, j - y0);
                    pixels[static_cast<size_t>(j - y) * width + (i - x)] =
                        channel(v, img->red_mask, rs) << 16 | channel(v, img->green_mask, gs) << 8 |
                        channel(v, img->blue_mask, bs);
                }
            XDestroyImage(img);
            ok = true;
        }
    }
    // Waits until the server has handled all requests, so that late errors still meet the ignoring
    // handler and not the restored one.
    XSync(d, False);
    XSetErrorHandler(previous);
    XCloseDisplay(d);
    return ok;
}

}  // namespace kal
