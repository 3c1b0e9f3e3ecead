/*
 * Creates the picture that a shape is drawn into and later places it on the current target. A
 * picture has a bitmap and either a mask or an alpha channel, held by owning handles. Placing
 * consumes the picture: with layers enabled its graphics pass to a new layer, otherwise they are
 * drawn and then freed.
 */
#include "draw/shape_picture.h"

#include "runtime/error_codes.h"
#include "imaging/blit.h"
#include "pictures/brush_registry.h"
#include "imaging/draw_brush.h"
#include "imaging/draw_target.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_state.h"

namespace kal {

ErrorCode NewShapePicture(int32_t x, int32_t y, int32_t width, int32_t height, bool withAlpha, ShapePicture* out) {
    if (width < 1 || height < 1 || width > kMaxShapeSide || height > kMaxShapeSide ||
        !FitsPictureLimit(width, height))
        return kErrOutOfMemory;
    // Built in a local, so *out changes only on success and a failed allocation frees the parts
    // already made.
    ShapePicture p;
    p.x = x, p.y = y, p.width = width, p.height = height;
    p.bitmap.reset(AllocBitmap(width, height));
    if (!p.bitmap) return kErrOutOfMemory;
    FillRect(p.bitmap.get(), 0, 0, width, height, 0);
    if (withAlpha) p.alpha.reset(AllocAlphaChannel(width, height, true));
    else p.mask.reset(AllocMask(width, height, true));
    if (!p.alpha && !p.mask) return kErrOutOfMemory;
    *out = std::move(p);
    return kOk;
}

ErrorCode PlaceShapePicture(ShapePicture&& picture, ShapeKind kind) {
    ShapePicture p = std::move(picture);
    // Raw pointers are taken before the handles are released, because DrawBrush below still needs
    // them once a layer owns the graphics.
    Bitmap* bitmap = p.bitmap.get();
    Mask* mask = p.mask.get();
    AlphaChannel* alpha = p.alpha.get();
    if (LayersEnabled()) {
        LayerRequest layer{static_cast<int32_t>(kind), 0, p.x, p.y, p.width, p.height, 0, 0, bitmap, mask, alpha};
        // On failure the handles haven't been released yet, so the graphics are freed with p.
        if (ErrorCode e = AddLayer(layer)) return e;
        // The layer owns the graphics now.
        (void)p.bitmap.release();
        (void)p.mask.release();
        (void)p.alpha.release();
        // For a selected background picture, adding the layer is enough and nothing is drawn.
        if (RenderState() == kRenderSelectBGPic) return kOk;
    }
    const BGPic* target = TargetPicture();
    DrawBrush(bitmap, 0, 0, RenderTargetBitmap(), p.x, p.y, p.width, p.height, p.width, p.height,
              target ? target->width : 0, target ? target->height : 0, kDrawToBackground | kDrawLayerRefresh, mask,
              alpha);
    return kOk;
}

}  // namespace kal
