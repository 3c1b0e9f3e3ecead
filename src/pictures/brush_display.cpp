// DisplayBrush and DisplayBrushPart: a brush (or a part of it) drawn onto
// the current target, or added as a layer.
#include "pictures/brush_ops.h"
#include "pictures/brush_registry.h"
#include "imaging/draw_brush.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_select.h"
#include "pictures/draw_target_state.h"
#include "imaging/position.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

// Steps 1 and 2 of both commands: displaying the selected brush itself
// first ends the selection; then the brush must exist and a selected
// target is prepared.
ErrorCode Prepare(int32_t id, Brush** brush) {
    if (IsSelectedBrush(id)) EndSelectTarget();
    Brush* b = FindBrush(id);
    if (!b) return NotFoundError(kErrBrushNotFound, id);
    if (!b->bitmap) return kErrCannotLock;  // "Could not lock bitmap!"
    if (ErrorCode e = PrepareTargetDrawing()) return e;
    *brush = b;
    return kOk;
}

// With layers on, the layer; then the drawing (unless a BGPic is selected).
ErrorCode Show(const Brush& b, const LayerRequest& layer, int32_t sx, int32_t sy, int32_t x, int32_t y,
               int32_t w, int32_t h) {
    if (LayersEnabled()) {
        if (ErrorCode e = AddLayer(layer)) return e;
        if (RenderState() == kRenderSelectBGPic) return kOk;
    }
    const BGPic* target = TargetPicture();
    DrawBrush(b.bitmap, sx, sy, RenderTargetBitmap(), x, y, w, h, b.width, b.height, target ? target->width : 0,
              target ? target->height : 0, kDrawToBackground | kDrawLayerRefresh, b.mask, b.alpha);
    return kOk;
}

}  // namespace

ErrorCode DisplayBrush(int32_t id, int32_t x, int32_t y) {
    Brush* b = nullptr;
    if (ErrorCode e = Prepare(id, &b)) return e;
    x = ResolveX(x, b->width, 0);
    y = ResolveY(y, b->height, 0);
    const LayerRequest layer{kObjectBrush, id, x, y, b->width, b->height, 0, 0, nullptr};
    return Show(*b, layer, 0, 0, x, y, b->width, b->height);
}

ErrorCode DisplayBrushPart(int32_t id, int32_t srcX, int32_t srcY, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return kErrSizeNotPositive;  // "Width/height values must be greater than 0!"
    Brush* b = nullptr;
    if (ErrorCode e = Prepare(id, &b)) return e;
    srcX = ResolveX(srcX, w, b->width);
    srcY = ResolveY(srcY, h, b->height);
    if (srcX < 0 || srcY < 0) return kErrNegativeCoords;                      // "Negative coordinates are not allowed here!"
    if (srcX >= b->width || srcY >= b->height) return kErrCoordsRange;     // "Specified coordinates are out of range!"
    x = ResolveX(x, w, 0);
    y = ResolveY(y, h, 0);
    const LayerRequest layer{kObjectBrushPart, id, x, y, w, h, srcX, srcY, nullptr};
    return Show(*b, layer, srcX, srcY, x, y, w, h);
}

}  // namespace kal
