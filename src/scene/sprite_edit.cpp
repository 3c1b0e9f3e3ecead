// Changing a sprite's frames: ScaleSprite and FlipSprite. A sprite that is
// linked cannot be changed; one that is shown (or whose frames a shown
// linked sprite shares) neither, since what the display shows would no
// longer match the sprite.
#include <utility>
#include <vector>

#include "imaging/transform/fit_size.h"
#include "imaging/transform/flip_invert.h"
#include "imaging/transform/scale.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_state.h"
#include "runtime/error_state.h"
#include "scene/sprite.h"
#include "scene/sprite_ops.h"

namespace kal {

namespace {

ErrorCode Modifiable(int32_t id, Sprite** out) {
    Sprite* s = FindSprite(id);
    if (!s) return NotFoundError(kErrSpriteNotFound, id);
    if (s->linked) return kErrLinkedSprite;                                        // "Cannot modify a linked sprite!"
    if (SpriteOrLinkedOnScreen(DisplayedBGPic(), *s)) return kErrSpriteOnScreen;  // "Cannot modify a sprite that is on screen!"
    *out = s;
    return kOk;
}

}  // namespace

ErrorCode ScaleSprite(int32_t id, int32_t width, int32_t height, bool smooth) {
    Sprite* s = nullptr;
    if (ErrorCode e = Modifiable(id, &s)) return e;
    int32_t w = 0, h = 0;
    if (ErrorCode e = FitSize(s->Width(), s->Height(), width, height, &w, &h)) return e;
    if (w == s->Width() && h == s->Height()) return kOk;
    if (!FitsPictureLimit(static_cast<double>(w) * s->FrameCount(), h)) return kErrOutOfMemory;
    // Every frame first, so that running out of memory changes nothing.
    try {
        std::vector<SpriteFrame> scaled(s->frames->frames.size());
        for (size_t k = 0; k < scaled.size(); ++k) {
            const SpriteFrame& f = s->frames->frames[k];
            ScaledPicture p;
            if (ErrorCode e = ScaleBitmap(f.bitmap.get(), f.mask.get(), f.alpha.get(), 0, 0, nullptr, f.bitmap->width,
                                          f.bitmap->height, w, h, smooth, &p))
                return e;
            scaled[k] = SpriteFrame{std::move(p.bitmap), std::move(p.mask), std::move(p.alpha)};
        }
        s->frames->frames = std::move(scaled);
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
    s->frames->width = w;
    s->frames->height = h;
    return kOk;
}

ErrorCode FlipSprite(int32_t id, bool horizontal) {
    Sprite* s = nullptr;
    if (ErrorCode e = Modifiable(id, &s)) return e;
    for (SpriteFrame& f : s->frames->frames) {
        if (ErrorCode e = FlipBitmap(f.bitmap.get(), horizontal)) return e;
        FlipMask(f.mask.get(), horizontal);
        FlipAlphaChannel(f.alpha.get(), horizontal);
    }
    return kOk;
}

}  // namespace kal
