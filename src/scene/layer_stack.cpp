/*
 * Stores the layers of each picture and controls who owns their graphics as they are added and
 * removed. A stack is made when PutLayer first needs it and deleted when its last layer goes.
 * Adding moves the graphics from the request into the new layer and hands them back if the
 * insertion fails; removing can call the button remover first, while the layer still exists. Layer
 * records are allocated one by one, so pointers to them hold while numbers shift.
 */
#include "scene/layer_stack.h"

#include <new>

#include "imaging/draw_target.h"
#include "pictures/bgpic.h"
#include "pictures/draw_target_state.h"

namespace kal {

namespace {

bool g_layersOn = false;
LayerButtonRemover g_buttonRemover = nullptr;

LayerStack* EnsureStack(BGPic* pic) {
    if (!pic->layers) pic->layers = new (std::nothrow) LayerStack();
    return static_cast<LayerStack*>(pic->layers);
}

// An empty stack goes, so that a picture without layers has none.
void DropIfEmpty(BGPic* pic) {
    LayerStack* s = StackOf(pic);
    if (s && s->Count() == 0) {
        delete s;
        pic->layers = nullptr;
    }
}

// Only the layer that was just made holds the records.
void GiveBack(Layer& l, NewLayer& r) {
    l.own.Release(&r.bitmap, &r.mask, &r.alpha);
}

bool BrushSelectionActive() {
    const int32_t s = RenderState();
    return s == kRenderSelectBrush || s == kRenderSelectMask || s == kRenderSelectAlphaChannel;
}

}  // namespace

int32_t LayerStack::PositionOf(const Layer* layer) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].get() == layer) return static_cast<int32_t>(i) + 1;
    return 0;
}

bool LayerStack::Insert(int32_t n, std::unique_ptr<Layer>& layer) {
    // With 3 layers, n = 10 becomes 4 (on top) and n = 0 becomes 1.
    if (n < 1) n = 1;
    if (n > Count() + 1) n = Count() + 1;
    // Room first: once it is there the insertion cannot fail.
    try {
        // Growing is the step that can throw, so it happens while the caller still holds the
        // layer.
        layers_.reserve(layers_.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    layers_.insert(layers_.begin() + (n - 1), std::move(layer));
    return true;
}

std::unique_ptr<Layer> LayerStack::Remove(int32_t n) {
    if (n < 1 || n > Count()) return nullptr;
    std::unique_ptr<Layer> l = std::move(layers_[static_cast<size_t>(n - 1)]);
    layers_.erase(layers_.begin() + (n - 1));
    return l;
}

LayerStack* StackOf(const BGPic* pic) { return pic ? static_cast<LayerStack*>(pic->layers) : nullptr; }

int32_t LayerCount(const BGPic* pic) {
    const LayerStack* s = StackOf(pic);
    return s ? s->Count() : 0;
}

Layer* FindLayer(const BGPic* pic, int32_t n) {
    const LayerStack* s = StackOf(pic);
    return s ? s->At(n) : nullptr;
}

bool LayersOn() { return g_layersOn; }
void SetLayersOn(bool on) { g_layersOn = on; }

ErrorCode PutLayer(BGPic* pic, int32_t n, NewLayer& r, Layer** added) {
    if (added) *added = nullptr;
    if (!pic) return kErrOutOfMemory;
    std::unique_ptr<Layer> l(new (std::nothrow) Layer());
    if (!l) return kErrOutOfMemory;
    if (r.bitmap) {
        l->own = PictureRef::Take(r.bitmap, r.mask, r.alpha);
        if (!l->own) return kErrOutOfMemory;
    }
    l->type = r.type;
    l->objectId = r.objectId;
    l->x = r.x, l->y = r.y, l->width = r.width, l->height = r.height;
    l->srcX = r.srcX, l->srcY = r.srcY;
    l->frame = r.frame, l->frameCount = r.frameCount;
    l->pending = RenderState() == kRenderSelectBGPic && pic == DisplayedBGPic();
    // Kept because a successful Insert empties l.
    Layer* raw = l.get();
    LayerStack* s = EnsureStack(pic);
    // When there is no stack, Insert is not reached and l still holds the layer, as it does after
    // a failed Insert.
    if (!s || !s->Insert(n, l)) {
        // The graphics go back to the request.
        if (l && l->own) GiveBack(*l, r);
        // EnsureStack may have just made the stack, and an empty one must not stay behind.
        DropIfEmpty(pic);
        return kErrOutOfMemory;
    }
    if (added) *added = raw;
    return kOk;
}

ErrorCode AddLayer(NewLayer& request, Layer** added) {
    if (added) *added = nullptr;
    if (BrushSelectionActive()) {
        request.bitmap.reset();
        request.mask.reset();
        request.alpha.reset();
        return kOk;
    }
    BGPic* pic = TargetPicture();
    return PutLayer(pic, LayerCount(pic) + 1, request, added);
}

void SetLayerButtonRemover(LayerButtonRemover remover) { g_buttonRemover = remover; }

bool RemoveLayerAt(BGPic* pic, int32_t n, bool deleteButtons, Rect* rect) {
    LayerStack* s = StackOf(pic);
    Layer* l = s ? s->At(n) : nullptr;
    if (!l) return false;
    if (deleteButtons && g_buttonRemover) g_buttonRemover(pic, l);
    // Read while the layer exists; Remove frees it.
    if (rect) *rect = l->Bounds();
    l->type = ObjectType::NoObject;
    s->Remove(n);  // frees it; a shared detached copy stays with the others
    // May delete s, so s must not be used after this.
    DropIfEmpty(pic);
    return true;
}

// The match is exact: BrushPart layers do not count as Brush. With matches at numbers 1, 2 and 4,
// occurrence 2 gives 2; occurrence 0 gives 0.
int32_t FindLayerByObject(const BGPic* pic, int32_t type, int32_t id, int32_t occurrence) {
    const LayerStack* s = StackOf(pic);
    if (!s) return 0;
    int32_t seen = 0;
    for (int32_t n = s->Count(); n >= 1; --n) {
        const Layer* l = s->At(n);
        if (ToNumber(l->type) == type && l->objectId == id && ++seen == occurrence) return n;
    }
    return 0;
}

// Works from the top down and asks for the count anew each time, because the last removal deletes
// the stack.
void FreeAllLayers(BGPic* pic, bool deleteButtons) {
    while (LayerCount(pic) > 0) RemoveLayerAt(pic, LayerCount(pic), deleteButtons);
}

// Moves the contents through a temporary and leaves the stack's pointers alone, so PositionOf
// gives the same numbers as before.
void SwapLayerContents(Layer* a, Layer* b) {
    if (a == b) return;
    Layer t = std::move(*a);
    *a = std::move(*b);
    *b = std::move(t);
}

}  // namespace kal
