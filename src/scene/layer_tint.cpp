/*
 * Makes a tinted copy of a layer's graphics on the first request and returns the cached one after
 * that. TintedBitmap picks the slot, one per layer or one per anim frame, and MakeTinted fills it.
 * The layer owns the copy, so callers must not free it.
 */
#include "scene/layer_tint.h"

#include <new>

#include "imaging/blit.h"
#include "imaging/transform/color_ops.h"

namespace kal {

namespace {

BitmapHandle MakeTinted(const Bitmap* from, uint32_t colour, int32_t level) {
    BitmapHandle b(AllocBitmap(from->width, from->height));
    if (!b) return b;
    BltBitMap(from, 0, 0, b.get(), 0, 0, from->width, from->height);
    // A nonzero result drops the half-made copy, so the slot stays empty and the next request
    // tries again.
    if (TintBitmap(b.get(), 0, 0, from->width, from->height, colour, level)) b.reset();
    return b;
}

// An anim layer that shows the anim's own frames keeps one copy per frame.
bool ShowsAnimFrames(const Layer& l) { return l.type == ObjectType::Anim && !l.detached && !l.own; }

}  // namespace

const Bitmap* TintedBitmap(Layer& l, const LayerGraphics& g) {
    if (!g.bitmap) return nullptr;
    BitmapHandle* slot = &l.tintCache;
    if (ShowsAnimFrames(l)) {
        if (l.frame < 0 || l.frame >= l.frameCount) return nullptr;
        if (!l.frameTintCache) {
            l.frameTintCache.reset(new (std::nothrow) BitmapHandle[static_cast<size_t>(l.frameCount)]);
            if (!l.frameTintCache) return nullptr;
        }
        slot = &l.frameTintCache[static_cast<size_t>(l.frame)];
    }
    if (!*slot) *slot = MakeTinted(g.bitmap, l.tintColour, l.tintLevel);
    return slot->get();
}

}  // namespace kal
