/*
 * Walks the layer stacks of the listed pictures and freezes the layers that show a given object.
 * Matching layers go to Detach, which makes the copy on first need through GetLayerGraphics and
 * hands the same reference to later matches. The object must therefore still exist, unchanged,
 * while the walk runs.
 */
#include "scene/layer_detach.h"

#include <cstring>

#include "imaging/blit.h"
#include "pictures/bgpic.h"
#include "pictures/brush_registry.h"
#include "scene/layer_graphics.h"
#include "scene/layer_stack.h"

namespace kal {

namespace {

bool Matches(const Layer& l, int32_t type, int32_t id) {
    // A detached layer no longer depends on the object, so a second run for the same number skips
    // it.
    if (l.detached || l.objectId != id) return false;
    const int32_t t = ToNumber(l.type);
    return t == type || (type == ToNumber(ObjectType::Brush) && l.type == ObjectType::BrushPart);
}

// A private copy of what g shows.
ErrorCode CopyOf(const LayerGraphics& g, PictureRef* out) {
    PictureCopy c;
    if (ErrorCode e = CopyPicture(g.bitmap, g.mask, g.alpha, &c)) return e;
    *out = PictureRef::Take(std::move(c.bitmap), std::move(c.mask), std::move(c.alpha));
    return *out ? kOk : kErrOutOfMemory;
}

ErrorCode Detach(Layer& l, PictureRef* shared, int32_t* sharedW, int32_t* sharedH) {
    if (l.own) {  // private graphics: nothing to copy
        l.detached = true;
        l.detachedWidth = l.width;
        l.detachedHeight = l.height;
        return kOk;
    }
    if (!*shared) {
        LayerGraphics g;
        if (ErrorCode e = GetLayerGraphics(l, &g)) return e;
        if (ErrorCode e = CopyOf(g, shared)) return e;
        *sharedW = g.width;
        *sharedH = g.height;
    }
    // The layer is touched only after the copy exists, so a failure leaves it attached.
    l.own = *shared;
    l.detached = true;
    l.detachedWidth = *sharedW;
    l.detachedHeight = *sharedH;
    l.DropTints();  // the copy is another bitmap
    return kOk;
}

}  // namespace

ErrorCode DetachObjectLayers(int32_t type, int32_t id) {
    // One copy for every layer of the object; anims are copied per frame.
    PictureRef shared;
    int32_t sharedW = 0, sharedH = 0, sharedFrame = -1;
    for (BGPic* pic = FirstBGPic(); pic; pic = pic->next) {
        const LayerStack* stack = StackOf(pic);
        if (!stack) continue;
        for (const std::unique_ptr<Layer>& l : stack->All()) {
            if (!Matches(*l, type, id)) continue;
            // The copy is reused only while matching layers keep the same frame: frames 0, 0, 1, 0
            // of layers without private graphics make three copies.
            if (l->type == ObjectType::Anim && l->frame != sharedFrame) {
                shared = PictureRef{};
                sharedFrame = l->frame;
            }
            if (ErrorCode e = Detach(*l, &shared, &sharedW, &sharedH)) return e;
        }
    }
    return kOk;
}

}  // namespace kal
