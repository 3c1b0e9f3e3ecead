// DisplayBGPic: a background picture becomes the display.
#include <cstdio>

#include "pictures/bgpic.h"
#include "pictures/bgpic_ops.h"
#include "imaging/blit.h"
#include "pictures/double_buffer.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_select.h"
#include "pictures/draw_target_state.h"
#include "platform/backend.h"
#include "display/display.h"
#include "display/display_window.h"
#include "platform/main_requests.h"
#include "platform/platform_state.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

// The window follows the mask (none: the whole rectangle); a later resize
// of the display rebuilds the shape while Display.shaped is set.
void SetWindowShape(const Mask* mask, int32_t w, int32_t h) {
    std::vector<uint8_t> shape;
    if (mask) shape = ShapeFromMask(*mask, w, h);
    Display.shaped = mask != nullptr;
    Backend* b = TheBackend();
    RunOnMain([&] { b->SetShape(shape, w, h); });
}

}  // namespace

ErrorCode ShowBGPic(int32_t id) {
    BGPic* pic = FindBGPic(id);
    if (!pic) return NotFoundError(kErrBGPicNotFound, id);
    if (!DisplayIsOpen() || !pic->bitmap) return kErrCannotLock;  // "Could not lock bitmap!"
    if (pic->mask && Geometry.minimised) return kErrDisplayMinimized;  // "This function cannot be used with a minimized display!"
    if (pic->width > kMaximumDisplaySize || pic->height > kMaximumDisplaySize) {
        char text[64];
        std::snprintf(text, sizeof text, "%dx%d", pic->width, pic->height);
        SetErrorArgText(text);
        return kErrDisplaySize;  // "Unable to change display size to %s !"
    }

    // A selection that interrupted double buffering resumes it first, so
    // that both end here.
    if (RenderState() != kRenderDisplay && !Targets().doubleBufferActive) EndSelectTarget();
    if (Targets().doubleBufferActive) EndDoubleBuffer();

    BGPic* old = DisplayedBGPic();
    const int32_t oldW = Display.width, oldH = Display.height;
    if (old) {
        old->clipRegion = nullptr;
        DropSprites(old);
    }
    const bool wasShaped = old && old->mask;
    MarkLayersNotPending(pic);

    const bool resized = pic->width != oldW || pic->height != oldH;
    Bitmap* bg = DisplayBackground();
    if (resized || !bg) {
        BitmapHandle fresh(AllocBitmap(pic->width, pic->height));
        if (!fresh) return kErrOutOfMemory;
        FillRect(fresh.get(), 0, 0, pic->width, pic->height, 0);
        if (resized) ResizeWindowCentred(pic->width, pic->height);
        FreeBitmap(Display.background);
        Display.background = bg = fresh.release();
        Display.width = pic->width;
        Display.height = pic->height;
    }
    // Transparent pixels keep what the background showed.
    if (pic->mask) BltMask(pic->bitmap, 0, 0, bg, 0, 0, pic->width, pic->height, pic->mask);
    else BltBitMap(pic->bitmap, 0, 0, bg, 0, 0, pic->width, pic->height);

    // The new picture is the display's from here on, so that its layers
    // are composed over the background just made.
    Targets().targetPicture = nullptr;
    CurrentRenderTarget().renderState = kRenderDisplay;
    SetDisplayedBGPicId(id);

    BitmapHandle composed;
    if (pic->layers || pic->sprites) {
        composed.reset(AllocBitmap(pic->width, pic->height));
        if (composed && !ComposePicture(pic, 0, 0, pic->width, pic->height, composed.get(), 0, 0)) composed.reset();
    }
    PresentBitmap(composed ? composed.get() : bg, 0, 0, 0, 0, pic->width, pic->height);

    if (pic->mask) SetWindowShape(pic->mask, pic->width, pic->height);
    else if (wasShaped) SetWindowShape(nullptr, pic->width, pic->height);
    ResetDisplayTextSettings(pic->width);
    // A formerly displayed picture that the script freed goes now.
    if (id != kReservedBGPicId && FindBGPic(kReservedBGPicId)) FreeBGPicById(kReservedBGPicId);
    return kOk;
}

}  // namespace kal
