// The layer operations of the transitions: a layer shown, hidden, removed
// or undone with an effect. The effect brings in the layer's own graphics
// (showing it, or the effects that animate the object) or what its
// rectangle shows without it (hiding it with the mirrored effect); the
// completion leaves the stack as ShowLayer, HideLayer, RemoveLayer and
// Undo would, and the window showing the composition.
#include <algorithm>

#include "display/display.h"
#include "imaging/blit.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_state.h"
#include "scene/compose.h"
#include "scene/fx_effects.h"
#include "scene/layer.h"
#include "scene/layer_graphics.h"
#include "scene/layer_ops.h"
#include "scene/layer_stack.h"
#include "scene/transition_request.h"
#include "scene/transition_scene.h"
#include "scene/transition_steps.h"

namespace kal {

namespace {

bool OffPicture(const Layer& l) {
    return Intersect(Rect{l.x, l.y, l.width, l.height}, Bounds(Display.width, Display.height)).Empty();
}

// The part of a BRUSHPART or BGPICPART layer's source it shows, as
// pictures of the request's own.
ErrorCode CopyShownPart(TransitionRequest& r, const LayerGraphics& g, int32_t sx, int32_t sy) {
    const int32_t w = r.width, h = r.height;
    r.ownedNew.reset(AllocBitmap(w, h));
    if (!r.ownedNew) return kErrOutOfMemory;
    BltBitMap(g.bitmap, sx, sy, r.ownedNew.get(), 0, 0, w, h);
    r.newPicture = r.ownedNew.get();
    if (g.mask) {
        r.ownedMask.reset(AllocMask(w, h, true));
        if (!r.ownedMask) return kErrOutOfMemory;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) SetMaskBit(*r.ownedMask, x, y, MaskBit(*g.mask, x + sx, y + sy));
        r.mask = r.ownedMask.get();
    }
    if (g.alpha) {
        r.ownedAlpha.reset(AllocAlphaChannel(w, h, true));
        if (!r.ownedAlpha) return kErrOutOfMemory;
        for (int32_t y = 0; y < h; ++y)
            std::copy_n(g.alpha->data + static_cast<size_t>(y + sy) * g.alpha->bytesPerRow + sx, w,
                        r.ownedAlpha->data + static_cast<size_t>(y) * r.ownedAlpha->bytesPerRow);
        r.alpha = r.ownedAlpha.get();
    }
    return kOk;
}

// The layer's own graphics as the new picture.
ErrorCode LayerGraphicsAsNew(TransitionRequest& r, const Layer& l) {
    LayerGraphics g;
    if (ErrorCode e = GetLayerGraphics(l, &g)) return e;
    r.width = l.width;
    r.height = l.height;
    const bool part = l.type == ObjectType::BrushPart || l.type == ObjectType::BGPicPart;
    if (part && g.bitmap && (l.srcX || l.srcY || g.width != l.width || g.height != l.height))
        return CopyShownPart(r, g, l.srcX, l.srcY);
    r.newPicture = g.bitmap;
    r.mask = g.mask;
    r.alpha = g.alpha;
    return r.newPicture ? kOk : kErrLayerRange;
}

// What the layer's rectangle shows without it (black outside the picture).
ErrorCode AreaWithoutLayer(TransitionRequest& r, Layer& l) {
    LayerLeftOut out(r);
    r.ownedNew = SnapshotOfDisplay(Rect{l.x, l.y, l.width, l.height});
    if (!r.ownedNew) return kErrOutOfMemory;
    r.newPicture = r.ownedNew.get();
    r.width = l.width;
    r.height = l.height;
    // Mixing effects keep the object's shape with it.
    if (r.effect == fx::CrossFade || r.effect == fx::Fade || r.effect == fx::Blend) {
        LayerGraphics g;
        if (GetLayerGraphics(l, &g) == kOk && g.width == l.width && g.height == l.height) {
            r.mask = g.mask;
            r.alpha = g.alpha;
        }
    }
    return kOk;
}

}  // namespace

LayerLeftOut::LayerLeftOut(TransitionRequest& r) : layer_(r.layer) {
    if (!layer_) return;
    type_ = layer_->type;
    layer_->type = ObjectType::NoObject;
}

LayerLeftOut::~LayerLeftOut() {
    if (layer_) layer_->type = type_;
}

ErrorCode PrepareLayer(TransitionRequest& r, bool* runEffect) {
    if (!LayersEnabled()) return kErrLayersRequired;  // "This function requires enabled layers!"
    BGPic* pic = TargetPicture();
    if (r.type == TransitionKind::Undo) {
        r.layerIndex = FindLayerByObject(pic, r.undoType, r.id, r.undoOccurrence);
        if (r.layerIndex <= 0) return kErrObjectNotFound;  // "Requested object not found!"
    } else {
        r.layerIndex = r.id;
    }
    Layer* l = FindLayer(pic, r.layerIndex);
    if (!l) return kErrLayerRange;  // "Specified layer is out of range!"
    r.layer = l;
    r.x = l->x;
    r.y = l->y;
    if (r.type == TransitionKind::Layer) {
        l->hidden = false;
        l->pending = false;
        *runEffect = !OffPicture(*l);
        return LayerGraphicsAsNew(r, *l);
    }
    if (OffPicture(*l)) {
        *runEffect = false;
        r.width = l->width;
        r.height = l->height;
        return kOk;
    }
    if (fx::AnimatesObject(r.effect)) return LayerGraphicsAsNew(r, *l);
    return AreaWithoutLayer(r, *l);
}

ErrorCode CompleteLayer(TransitionRequest& r) {
    Layer* l = r.layer;
    if (!l) return kOk;
    const Rect area{l->x, l->y, l->width, l->height};
    switch (r.type) {
        case TransitionKind::HideLayer: l->hidden = true; break;
        case TransitionKind::RemoveLayer:
            if (ErrorCode e = DeleteLayerAt(r.layerIndex, true)) return e;
            break;
        case TransitionKind::Undo:
            if (ErrorCode e = DeleteLayerByObject(r.undoType, r.id, r.undoOccurrence, true)) return e;
            break;
        default: break;
    }
    r.layer = nullptr;
    // The effect drew its object over everything: layers above it and the
    // exact composition come back.
    RefreshRect(TargetPicture(), area);
    return kOk;
}

}  // namespace kal
