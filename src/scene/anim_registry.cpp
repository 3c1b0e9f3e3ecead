// The anim registry, frames as they are shown, and what the other
// libraries reach anims through.
#include <new>
#include <utility>

#include "imaging/blit.h"
#include "imaging/transform/scale.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_scene.h"
#include "runtime/object_registry.h"
#include "runtime/release_stages.h"
#include "scene/anim.h"

namespace kal {

namespace {

constexpr int32_t kObjectAnim = 4;

void ReleaseAnim(Anim* a) { delete a; }

// Built on first use, so it does not depend on the order in which static objects are initialised.
ObjectRegistry<Anim>& Registry() {
    static ObjectRegistry<Anim> registry(kErrAnimNotFound, ReleaseAnim);
    return registry;
}

bool g_releaseRegistered = false;

// Clearing the flag lets an anim registered after a shutdown register the release again.
void ReleaseAtShutdown() {
    FreeAllAnims();
    g_releaseRegistered = false;
}

}  // namespace

Anim* FindAnim(int32_t id) { return Registry().Find(id); }

// Takes ownership: the registry deletes the anim through ReleaseAnim. The first anim also
// registers the shutdown release, once.
void RegisterAnim(Anim* anim) {
    Registry().Add(anim);
    if (!g_releaseRegistered) {
        g_releaseRegistered = true;
        RegisterRelease(ReleaseStage::Anims, ReleaseAtShutdown);
    }
}

ErrorCode FreeAnimById(int32_t id) {
    if (!FindAnim(id)) return NotFoundError(kErrAnimNotFound, id);
    // Layers may point at the anim's bitmaps, so they are detached before it is deleted; if that
    // fails, the anim stays registered.
    if (ErrorCode e = DetachLayers(kObjectAnim, id)) return e;
    Registry().Release(id);
    return kOk;
}

void FreeAllAnims() { Registry().ReleaseAll(); }

ErrorCode MakeAnimFrame(const uint32_t* pixels, int32_t storedW, int32_t storedH, int32_t w, int32_t h,
                        int32_t transparentColour, bool smooth, AnimFrame* out) {
    BitmapHandle bitmap;
    MaskHandle mask;
    if (ErrorCode e = BitmapFromPixels(pixels, transparentColour, storedW, storedH, &bitmap, &mask)) return e;
    // At the stored size the new bitmap and mask are handed over directly, without a scaling pass.
    if (w == storedW && h == storedH) {
        out->bitmap = std::move(bitmap);
        out->mask = std::move(mask);
        return kOk;
    }
    ScaledPicture scaled;
    if (ErrorCode e = ScaleBitmap(bitmap.get(), mask.get(), nullptr, 0, 0, nullptr, storedW, storedH, w, h, smooth, &scaled))
        return e;
    out->bitmap = std::move(scaled.bitmap);
    out->mask = std::move(scaled.mask);
    return kOk;
}

// The view borrows its bitmaps. For a from-disk anim they live in scratch, which holds one frame,
// so asking for another frame ends the earlier view.
ErrorCode GetAnimFrameView(Anim* a, int32_t n, AnimFrameView* out) {
    if (n < 0 || n >= a->frameCount) return kErrAnimFrameRange;
    if (!a->fromDisk) {
        if (static_cast<size_t>(n) >= a->frames.size() || !a->frames[n].bitmap) return kErrCannotLock;
        *out = {a->frames[n].bitmap.get(), a->frames[n].mask.get(), a->width, a->height};
        return kOk;
    }
    if (a->scratchFrame != n || !a->scratch.bitmap) {
        // Cleared before decoding, so that after a failure the old scratch picture is not taken
        // for a valid frame; the next request decodes again.
        a->scratchFrame = -1;
        // The decoder works at the stored size; MakeAnimFrame brings the result to the shown size.
        const uint32_t* pixels = DecodeAnimFrame(a->decoder.get(), n);
        if (!pixels) return kErrAnimFrame;
        AnimFrame f;
        if (ErrorCode e = MakeAnimFrame(pixels, a->storedWidth, a->storedHeight, a->width, a->height,
                                        a->transparentColour, a->smooth, &f))
            return e;
        a->scratch = std::move(f);
        a->scratchFrame = n;
    }
    *out = {a->scratch.bitmap.get(), a->scratch.mask.get(), a->width, a->height};
    return kOk;
}

// The copy belongs to the caller and outlives both the scratch frame and the anim, which a layer
// of a from-disk anim relies on.
ErrorCode CopyAnimFrame(Anim* a, int32_t n, AnimFrame* out) {
    AnimFrameView v;
    if (ErrorCode e = GetAnimFrameView(a, n, &v)) return e;
    PictureCopy copy;
    if (ErrorCode e = CopyPicture(v.bitmap, v.mask, nullptr, &copy)) return e;
    out->bitmap = std::move(copy.bitmap);
    out->mask = std::move(copy.mask);
    return kOk;
}

}  // namespace kal
