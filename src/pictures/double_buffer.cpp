#include "pictures/double_buffer.h"

#include <new>

#include "pictures/bgpic.h"
#include "imaging/blit.h"
#include "imaging/picture_handles.h"
#include "pictures/draw_target_state.h"
#include "imaging/transform/scale.h"
#include "display/display.h"
#include "platform/timing.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

BitmapHandle BlackBitmap(int32_t w, int32_t h) {
    BitmapHandle b(AllocBitmap(w, h));
    if (b) FillRect(b.get(), 0, 0, w, h, 0);
    return b;
}

// The buffers are made and dropped as a pair.
void DropBuffers(PictureTargets& t) {
    FreeBitmap(t.front);
    FreeBitmap(t.back);
    t.front = t.back = nullptr;
}

// A black front buffer of w x h in place of the old one; false, the old
// one kept, when memory runs out.
bool RemakeFront(PictureTargets& t, int32_t w, int32_t h) {
    BitmapHandle f = BlackBitmap(w, h);
    if (!f) return false;
    FreeBitmap(t.front);
    t.front = f.release();
    return true;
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

    DropBuffers(t);
    BitmapHandle front = BlackBitmap(shown->width, shown->height);
    BitmapHandle back = BlackBitmap(shown->width, shown->height);
    if (!t.substitute) t.substitute = new (std::nothrow) BGPic();
    if (!front || !back || !t.substitute) return kErrOutOfMemory;
    t.front = front.release();
    t.back = back.release();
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
    if (t.front->width != shown->width || t.front->height != shown->height)
        if (!RemakeFront(t, shown->width, shown->height)) return kErrOutOfMemory;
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
    DropBuffers(t);
    t.renderBitmap = nullptr;
    t.doubleBufferActive = false;
    t.targetPicture = nullptr;
    CurrentRenderTarget().renderState = kRenderDisplay;
    SetRepaintHandler(nullptr);
    return kOk;
}

void ResizeFrontBuffer(int32_t width, int32_t height) {
    PictureTargets& t = Targets();
    if (RemakeFront(t, width, height)) PresentFront();
}

}  // namespace kal
