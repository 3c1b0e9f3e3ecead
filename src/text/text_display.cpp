/*
 * Puts a rendered text picture on the current drawing target, either as a layer or by drawing it
 * directly, and lets a shown picture be taken back. Both ways of showing share one drawing helper,
 * and the echo record carries the way that was used from showing to taking back. Echoes have to be
 * taken back in the reverse order of showing: a layer is undone from the top, and a saved
 * background copy already contains the echoes shown before it.
 */
#include "text/text_display.h"

#include "imaging/blit.h"
#include "imaging/draw_brush.h"
#include "imaging/draw_target.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_state.h"
#include "imaging/rect.h"

namespace kal {

namespace {

void Draw(const Bitmap* bitmap, const Mask* mask, int32_t x, int32_t y) {
    const BGPic* target = TargetPicture();
    DrawBrush(bitmap, 0, 0, RenderTargetBitmap(), x, y, bitmap->width, bitmap->height, bitmap->width,
              bitmap->height, target ? target->width : 0, target ? target->height : 0,
              kDrawToBackground | kDrawLayerRefresh, mask, nullptr);
}

}  // namespace

ErrorCode ShowTextPicture(TextLayerKind kind, RenderedText&& picture, int32_t x, int32_t y) {
    if (LayersEnabled()) {
        LayerRequest layer;
        layer.type = static_cast<int32_t>(kind);
        layer.id = 0;  // drawn kinds have no object
        layer.x = x;
        layer.y = y;
        layer.width = picture.width;
        layer.height = picture.height;
        layer.privateGraphics = picture.bitmap.get();
        layer.privateMask = picture.mask.get();
        // Until this succeeds the handles still own bitmap and mask, so after a failure they are
        // freed along with the picture.
        if (ErrorCode e = AddLayer(layer)) return e;
        // The layer owns the picture now.
        Bitmap* bitmap = picture.bitmap.release();
        Mask* mask = picture.mask.release();
        if (RenderState() != kRenderSelectBGPic) Draw(bitmap, mask, x, y);
        return kOk;
    }
    Draw(picture.bitmap.get(), picture.mask.get(), x, y);
    return kOk;
}

ErrorCode ShowTextEcho(RenderedText&& picture, int32_t x, int32_t y, TextEcho* echo) {
    echo->x = x;
    echo->y = y;
    echo->layered = LayersEnabled();
    if (echo->layered) return ShowTextPicture(TextLayerKind::Print, std::move(picture), x, y);
    // The copy has to be filled before Draw runs, or it would hold the new text. When the
    // allocation fails, nothing has been drawn yet.
    echo->covered.reset(AllocBitmap(picture.width, picture.height));
    if (!echo->covered) return kErrOutOfMemory;
    Bitmap* background = CurrentSceneHooks().displayBackground ? CurrentSceneHooks().displayBackground() : nullptr;
    // Columns and rows of the picture that lie outside the background are not copied below, so
    // they need a defined value first.
    FillRect(echo->covered.get(), 0, 0, picture.width, picture.height, 0);
    // The part of the background under the picture.
    BlitRect r{x, y, picture.width, picture.height, 0, 0};
    const Rect covered = Bounds(picture.width, picture.height);
    if (background && ClipBlitRect(r, Bounds(background->width, background->height), covered))
        BltBitMap(background, r.srcX, r.srcY, echo->covered.get(), r.dstX, r.dstY, r.w, r.h);
    Draw(picture.bitmap.get(), picture.mask.get(), x, y);
    return kOk;
}

void TakeBackTextEcho(const TextEcho& echo, bool refresh) {
    // Goes by the mode recorded at showing, not by what LayersEnabled() says now.
    if (echo.layered) UndoLayer(static_cast<int32_t>(TextLayerKind::Print), 0, refresh);
    else if (echo.covered) Draw(echo.covered.get(), nullptr, echo.x, echo.y);
}

}  // namespace kal
