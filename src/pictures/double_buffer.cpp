#include "pictures/double_buffer.h"

#include <new>

#include "pictures/bgpic.h"
#include "imaging/blit.h"
#include "pictures/draw_target_state.h"
#include "imaging/transform/scale.h"
#include "display/display.h"
#include "platform/timing.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

Bitmap* BlackBitmap(int32_t w, int32_t h) {
    Bitmap* b = AllocBitmap(w, h);
    if (b) FillRect(b, 0, 0, w, h, 0);
    return b;
}

void PresentFront() {
    const Bitmap* f = Targets().front;
    if (f) PresentBitmap(f, 0, 0, 0, 0, f->width, f->height);
}

// Repaints while double buffering show the front buffer, made anew when
// the display has changed size since.
void RepaintFromFront() {
    const Bitmap* f = Targets().front;
    if (f && (f->width != Display.width || f->height != Display.height)) {
        ResizeFrontBuffer(Display.width, Display.height);
        return;
    }
    PresentFront();
}

}  // namespace

ErrorCode BeginDoubleBuffer() {
    PictureTargets& t = Targets();
    switch (RenderState()) {
        case kRenderSelectBGPic: return kErrSelectBGPicActive;  // "This command cannot be used when SelectBGPic() is active!"
        case kRenderSelectBrush:
            return t.doubleBufferActive ? kErrEndDoubleBufferFirst   // "Please end double buffering first!"
                                        : kErrSelectBrushActive;  // "This command cannot be used when SelectBrush() is active!"
        case kRenderSelectMask: return kErrSelectMaskActive;
        case kRenderSelectAlphaChannel: return kErrSelectAlphaChannelActive;
        default: break;
    }
    const BGPic* shown = DisplayedBGPic();
    if (!shown) return NotFoundError(kErrBGPicNotFound, DisplayedBGPicId());
    if (LayersEnabled() || shown->layers) return kErrLayersMustBeOff;  // "Layers must be turned off when using this function!"
    if (shown->sprites) return kErrRemoveSprites;                    // "Please remove all sprites first!"
    if (shown->mask) return kErrDoubleBufferTransparent;  // "Double buffering is currently not supported for transparent displays!"

    FreeBitmap(t.front);
    FreeBitmap(t.back);
    t.front = BlackBitmap(shown->width, shown->height);
    t.back = BlackBitmap(shown->width, shown->height);
    if (!t.substitute) t.substitute = new (std::nothrow) BGPic();
    if (!t.front || !t.back || !t.substitute) {
        FreeBitmap(t.front);
        FreeBitmap(t.back);
        t.front = t.back = nullptr;
        return kErrOutOfMemory;
    }
    *t.substitute = BGPic{};
    t.substitute->id = -1;
    t.substitute->width = shown->width;
    t.substitute->height = shown->height;
    t.targetPicture = t.substitute;
    t.renderBitmap = t.back;
    CurrentRenderTarget().renderState = kRenderSelectBrush;
    t.doubleBufferActive = true;
    SetRepaintHandler(RepaintFromFront);
    return kOk;
}

ErrorCode Flip() {
    PictureTargets& t = Targets();
    if (!t.doubleBufferActive) return kErrNotDoubleBuffering;
    const BGPic* shown = DisplayedBGPic();
    if (!shown || !t.front || !t.back) return kErrNotDoubleBuffering;
    if (t.front->width != shown->width || t.front->height != shown->height) {
        Bitmap* f = BlackBitmap(shown->width, shown->height);
        if (!f) return kErrOutOfMemory;
        FreeBitmap(t.front);
        t.front = f;
    }
    if (t.back->width == t.front->width && t.back->height == t.front->height) {
        BltBitMap(t.back, 0, 0, t.front, 0, 0, t.back->width, t.back->height);
    } else if (ErrorCode e = ScaleBitmap(t.back, nullptr, nullptr, 0, 0, t.front, t.back->width, t.back->height,
                                         t.front->width, t.front->height, false, nullptr)) {
        return e;
    }
    PresentFront();
    LimitFrame();
    return kOk;
}

ErrorCode EndDoubleBuffer() {
    PictureTargets& t = Targets();
    if (!t.doubleBufferActive) return kErrNotDoubleBuffering;
    Bitmap* bg = DisplayBackground();
    if (bg && t.front) {
        const int32_t w = bg->width < t.front->width ? bg->width : t.front->width;
        const int32_t h = bg->height < t.front->height ? bg->height : t.front->height;
        BltBitMap(t.front, 0, 0, bg, 0, 0, w, h);
    }
    FreeBitmap(t.front);
    FreeBitmap(t.back);
    t.front = t.back = nullptr;
    t.renderBitmap = nullptr;
    t.doubleBufferActive = false;
    t.targetPicture = nullptr;
    CurrentRenderTarget().renderState = kRenderDisplay;
    SetRepaintHandler(nullptr);
    return kOk;
}

void ResizeFrontBuffer(int32_t width, int32_t height) {
    PictureTargets& t = Targets();
    Bitmap* f = BlackBitmap(width, height);
    if (!f) return;
    FreeBitmap(t.front);
    t.front = f;
    PresentFront();
}

}  // namespace kal
