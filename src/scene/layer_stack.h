// Each picture's layer stack and the operations that add and remove
// layers. Layers are numbered by their place: 1 is the bottom (drawn
// first), Count() the top. A picture without layers has no stack at all
// (its `layers` field is null), so "the picture has layers" stays a plain
// test of that field for the pictures code.
//
// Script thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/picture_handles.h"
#include "imaging/rect.h"
#include "runtime/error_codes.h"
#include "scene/layer.h"

namespace kal {

struct BGPic;

class LayerStack {
public:
    int32_t Count() const { return static_cast<int32_t>(layers_.size()); }
    // Layer number n (1 = bottom), or null when n <= 0 or beyond the top.
    Layer* At(int32_t n) const {
        return n >= 1 && n <= Count() ? layers_[static_cast<size_t>(n - 1)].get() : nullptr;
    }
    // The layer's number, 0 when it is not in this stack.
    int32_t PositionOf(const Layer* layer) const;
    // Puts the layer at number n (cut to 1..Count() + 1); false, with the
    // layer left to the caller, when memory runs out.
    bool Insert(int32_t n, std::unique_ptr<Layer>& layer);
    std::unique_ptr<Layer> Remove(int32_t n);
    // Bottom to top.
    const std::vector<std::unique_ptr<Layer>>& All() const { return layers_; }

private:
    std::vector<std::unique_ptr<Layer>> layers_;
};

// The picture's stack, or null when it has no layers.
LayerStack* StackOf(const BGPic* pic);
int32_t LayerCount(const BGPic* pic);
// FindLayer: layer number n of the picture, or null.
Layer* FindLayer(const BGPic* pic, int32_t n);

// The switch that display commands consult (off when the program starts).
bool LayersOn();
void SetLayersOn(bool on);

// A layer to add. `bitmap`, `mask` and `alpha` are the private graphics of
// drawn kinds and private parts; the layer takes them over.
struct NewLayer {
    ObjectType type = ObjectType::None;
    int32_t objectId = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t srcX = 0, srcY = 0;         // BRUSHPART, BGPICPART
    int32_t frame = 0, frameCount = 0;  // ANIM
    BitmapHandle bitmap;
    MaskHandle mask;
    AlphaChannelHandle alpha;
};

// AddLayer: a new layer on top of TargetPicture's stack; it does not draw.
// It is pending when made under SelectBGPic on the displayed picture.
// The layer takes the request's graphics over. While a brush, mask or
// alpha channel is selected it adds nothing, frees the graphics and
// succeeds. kErrOutOfMemory leaves the graphics in the request (so a
// temporary request frees them). `added` (optional) receives the layer.
ErrorCode AddLayer(NewLayer& request, Layer** added = nullptr);
inline ErrorCode AddLayer(NewLayer&& request, Layer** added = nullptr) { return AddLayer(request, added); }
// Puts a new layer at number n of the picture (n beyond the top: on top);
// the graphics as for AddLayer.
ErrorCode PutLayer(BGPic* pic, int32_t n, NewLayer& request, Layer** added = nullptr);
inline ErrorCode PutLayer(BGPic* pic, int32_t n, NewLayer&& request, Layer** added = nullptr) {
    return PutLayer(pic, n, request, added);
}

// Called with each layer about to be deleted together with its buttons
// (the event library installs it; null removes it).
using LayerButtonRemover = void (*)(BGPic* pic, Layer* layer);
void SetLayerButtonRemover(LayerButtonRemover remover);

// Takes layer number n out of the picture's stack and frees it (its
// buttons first when deleteButtons); false when there is no such layer.
// `rect` (optional) receives its rectangle. Nothing is redrawn.
bool RemoveLayerAt(BGPic* pic, int32_t n, bool deleteButtons, Rect* rect = nullptr);
// The occurrence-th layer (1 = topmost) whose type and object number are
// the given ones, counted from the top; 0 when there is none.
int32_t FindLayerByObject(const BGPic* pic, int32_t type, int32_t id, int32_t occurrence);
// FreeAllLayers: every layer of the picture deleted, nothing redrawn.
void FreeAllLayers(BGPic* pic, bool deleteButtons);
// Exchanges every field of layers a and b (numbers of the same picture),
// so that each record stays at its number (with the buttons that point at
// it) and shows what the other showed.
void SwapLayerContents(Layer* a, Layer* b);

}  // namespace kal
