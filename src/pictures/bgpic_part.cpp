// DisplayBGPicPart: a rectangle of a background picture drawn onto the
// current target, optionally composed with the picture's layers.
#include "pictures/bgpic.h"
#include "pictures/bgpic_ops.h"
#include "imaging/blit.h"
#include "imaging/draw_brush.h"
#include "imaging/picture_handles.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_select.h"
#include "pictures/draw_target_state.h"
#include "imaging/position.h"
#include "display/display.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

// The rectangle composed with the picture's layers.
ErrorCode DrawComposedPart(BGPic* pic, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    const int32_t state = RenderState();
    if (state == kRenderSelectMask) return kErrSelectMaskActive;  // "This command cannot be used when SelectMask() is active!"
    if (state == kRenderSelectAlphaChannel) return kErrSelectAlphaChannelActive;
    BitmapHandle part(AllocBitmap(w, h));
    if (!part) return kErrOutOfMemory;
    // The displayed picture drawn onto the display itself is a refresh: the composed part is
    // presented at its own place x, y, and no layer is added.
    if (pic == DisplayedBGPic() && state == kRenderDisplay) {
        if (ComposePicture(pic, x, y, w, h, part.get(), 0, 0)) PresentBitmap(part.get(), 0, 0, x, y, w, h);
        return kOk;
    }
    // When nothing was composed, the plain pixels are copied so that the part still has content.
    if (!ComposePicture(pic, x, y, w, h, part.get(), 0, 0)) BltBitMap(pic->bitmap, x, y, part.get(), 0, 0, w, h);
    // With layers enabled on a selected picture, the new layer alone carries the part and nothing
    // is drawn into the bitmap.
    if (!(state == kRenderSelectBGPic && LayersEnabled())) {
        const BGPic* target = TargetPicture();
        DrawBrush(part.get(), 0, 0, RenderTargetBitmap(), dx, dy, w, h, w, h, target ? target->width : 0,
                  target ? target->height : 0, kDrawToBackground, nullptr, nullptr);
    }
    if (!LayersEnabled()) return kOk;
    // This layer carries the composed bitmap itself, so it has no picture number and its source
    // starts at 0, 0.
    LayerRequest layer{kObjectBGPicPart, -1, dx, dy, w, h, 0, 0, part.get()};
    const ErrorCode e = AddLayer(layer);
    // Released only on success; otherwise the handle frees the bitmap on return.
    if (!e) part.release();  // the layer keeps it
    return e;
}

}  // namespace

ErrorCode DisplayBGPicPart(const BGPicPartRequest& r) {
    if (r.width <= 0 || r.height <= 0) return kErrSizeNotPositive;  // "Width/height values must be greater than 0!"
    const int32_t id = r.id == -1 ? DisplayedBGPicId() : r.id;
    BGPic* pic = FindBGPic(id);
    if (!pic) return NotFoundError(kErrBGPicNotFound, id);
    if (!pic->bitmap) return kErrCannotLock;
    if (ErrorCode e = PrepareTargetDrawing()) return e;
    int32_t w = r.width, h = r.height;
    // Resolved against the picture with the requested size, before clipping, so special positions
    // refer to the full rectangle.
    const int32_t x = ResolveX(r.x, w, pic->width), y = ResolveY(r.y, h, pic->height);
    if (x < 0 || y < 0) return kErrNegativeCoords;                         // "Negative coordinates are not allowed here!"
    if (x >= pic->width || y >= pic->height) return kErrCoordsRange;    // "Specified coordinates are out of range!"
    // Cuts the part at the picture's edges: a width of 100 at x 600 in a 640 pixel wide picture
    // becomes 40.
    const Rect part = Intersect(Rect{x, y, w, h}, Bounds(pic->width, pic->height));
    w = part.width;
    h = part.height;
    int32_t dx = ResolveX(r.dx, w, 0), dy = ResolveY(r.dy, h, 0);
    // A destination that resolves to -1 takes the source coordinate, so a part read at x 50 is
    // drawn at 50.
    if (dx == -1) dx = x;
    if (dy == -1) dy = y;

    // A picture without a layer stack takes the plain path below even when layers were asked for.
    if (r.withLayers && pic->layers) return DrawComposedPart(pic, x, y, w, h, dx, dy);

    if (LayersEnabled()) {
        // Here the layer refers to the picture by number and keeps the source offset x, y instead
        // of a bitmap. It is added before drawing, so a failure leaves the target untouched.
        LayerRequest layer{kObjectBGPicPart, id, dx, dy, w, h, x, y, nullptr};
        if (ErrorCode e = AddLayer(layer)) return e;
        // On a selected picture the layer is enough; drawing as well would put the part
        // permanently into its bitmap.
        if (RenderState() == kRenderSelectBGPic) return kOk;
    }
    const BGPic* target = TargetPicture();
    DrawBrush(pic->bitmap, x, y, RenderTargetBitmap(), dx, dy, w, h, pic->width, pic->height,
              target ? target->width : 0, target ? target->height : 0, kDrawToBackground | kDrawLayerRefresh,
              pic->mask, nullptr);
    return kOk;
}

}  // namespace kal
