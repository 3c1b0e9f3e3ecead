// ResizeDisplay: the displayed picture and the window change size.
#include <cstdio>

#include "display/display.h"
#include "display/display_picture.h"
#include "display/display_window.h"
#include "imaging/blit.h"
#include "platform/backend.h"
#include "platform/main_requests.h"
#include "platform/platform_state.h"
#include "runtime/error_state.h"

namespace kal {

ErrorCode ResizeDisplay(ScriptState*, int w, int h, bool recentre, int mode) {
    DisplayPicture pic;
    if (!Display.open || !FindDisplayPicture(Display.displayedBGPic, &pic))
        return NotFoundError(kErrBGPicNotFound, Display.displayedBGPic);
    if (w <= 0 || h <= 0) return kErrSizeNotPositive;
    if (w > kMaximumDisplaySize || h > kMaximumDisplaySize) {
        char text[64];
        std::snprintf(text, sizeof text, "%dx%d", w, h);
        SetErrorArgText(text);
        return kErrDisplaySize;  // "Unable to change display size to %s !"
    }
    // With an unchanged size, the window, picture and background stay as they are and only the
    // text cursor and margins are reset.
    if (w != pic.width || h != pic.height) {
        Backend* b = TheBackend();
        RunOnMain([&] {
            b->SetClientSize(w, h);
            if (recentre) {
                // Centred as the user sees it: scaled, with its frame.
                int sw, sh;
                ScreenSize(&sw, &sh);
                // The frame sizes used here are those Geometry already holds, since UpdateGeometry
                // runs only afterwards.
                PlaceOuterWindow((sw - OnScreenOuterWidth(w)) / 2, (sh - OnScreenOuterHeight(h)) / 2);
            }
            // Set before UpdateGeometry, which adds the borders to these to get the outer size and
            // reads back the position just placed.
            Geometry.clientWidth = w;
            Geometry.clientHeight = h;
            UpdateGeometry();
        });
        if (ErrorCode e = ScaleDisplayPicture(Display.displayedBGPic, w, h, mode)) return e;
        FindDisplayPicture(Display.displayedBGPic, &pic);  // scaling replaced bitmap and mask
        // The new background is complete before the old one is freed, so a failed allocation
        // leaves Display.background valid.
        Bitmap* bg = AllocBitmap(w, h);
        if (!bg) return kErrOutOfMemory;
        // Pixels that the mask hides are not copied below and keep this 0.
        FillRect(bg, 0, 0, w, h, 0);
        if (pic.mask) BltMask(pic.bitmap, 0, 0, bg, 0, 0, w, h, pic.mask);
        else BltBitMap(pic.bitmap, 0, 0, bg, 0, 0, w, h);
        FreeBitmap(Display.background);
        Display.background = bg;
        // Must precede RepaintDisplay, which presents Display.width by Display.height pixels of
        // the background.
        Display.width = w;
        Display.height = h;
        // A repaint handler (layers, double buffering) composes the picture.
        RepaintDisplay();
        // The window's shape was made for the old size, so it is rebuilt from the scaled mask.
        if (pic.mask && Display.shaped) {
            std::vector<uint8_t> shape = ShapeFromMask(*pic.mask, w, h);
            RunOnMain([&] { b->SetShape(shape, w, h); });
        }
    }
    ResetTextCursorAndMargins(w);
    return kOk;
}

}  // namespace kal
