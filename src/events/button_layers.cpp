// Layer buttons over the layers of the scene: a button points at its
// layer's record, which keeps its place in the stack (swaps exchange the
// contents, not the records) until the layer is removed, and then the
// button goes with it (the remover the event library installs).
#include "events/button_layers.h"

#include "commands/args.h"
#include "runtime/error_state.h"
#include "scene/collision.h"
#include "scene/layer_args.h"
#include "scene/layer_graphics.h"
#include "scene/layer_stack.h"

namespace kal {

Layer* ButtonLayerFromArg(ScriptState* L, BGPic* pic, int arg) {
    if (ArgType(L, arg) == kTypeString) return FindLayer(pic, FindLayerByName(pic, CheckString(L, arg)));
    return FindLayer(pic, ReadLayerArg(L, arg));  // raises for other types
}

LayerArea LayerAreaOf(const Layer* layer) { return LayerArea{layer->x, layer->y, layer->width, layer->height}; }

bool LayerIsHidden(const Layer* layer) { return layer->hidden; }

bool LayerShowsPixel(const Layer* layer, int x, int y) {
    LayerGraphics g;
    if (GetLayerGraphics(*layer, &g) != kOk || !g.bitmap) return false;
    // The layer's own picture against a one-pixel solid point.
    CollisionShape shape;
    shape.rect = layer->Bounds();
    shape.mask = g.mask;
    shape.alpha = g.alpha;
    shape.srcX = layer->srcX;
    shape.srcY = layer->srcY;
    CollisionShape point;
    point.rect = Rect{x, y, 1, 1};
    return PixelCollision(shape, point);
}

}  // namespace kal
