/*
 * Keeps every registered brush in one registry that owns the records, and gives the other picture
 * code its ways to find, add, copy, check and free them. A brush enters through RegisterBrush,
 * which also arranges the release at shutdown. FreeBrushById passes CheckBrushModify before it
 * frees, so the selected brush is refused and layers showing the brush are detached first. Brushes
 * registered with packed pixels get their bitmap later, when FinishPreloadedBrushes converts them.
 */
#include "pictures/brush_registry.h"

#include <cstring>
#include <new>

#include "pictures/bgpic.h"
#include "imaging/blit.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_state.h"
#include "imaging/picture_file.h"
#include "runtime/memory.h"
#include "runtime/object_registry.h"
#include "runtime/release_stages.h"

namespace kal {

namespace {

// Frees the record with all it owns, including the target record made on first selection; the
// registry holds this as its release function.
void ReleaseBrush(Brush* b) {
    FreeMem(b->preloadPixels);
    FreeBitmap(b->bitmap);
    FreeMask(b->mask);
    FreeAlphaChannel(b->alpha);
    delete b->target;
    delete b;
}

ObjectRegistry<Brush>& Registry() {
    static ObjectRegistry<Brush> registry(kErrBrushNotFound, ReleaseBrush);
    return registry;
}

// Set by the first registration and cleared by the shutdown release, so a brush registered after
// that release arranges a new one.
bool g_releaseRegistered = false;

// Brushes first, then the double buffer and its substitute record.
void ReleaseAtShutdown() {
    // Runs while the brushes still exist: with one selected, the target state points at its bitmap
    // and target record, which the next call frees.
    ResetPictureTargets();
    FreeAllBrushes();
    g_releaseRegistered = false;
}

}  // namespace

bool FitsPictureLimit(double width, double height) {
    // Multiplied as doubles, so 50000 x 50000 gives 2.5e9 instead of overflowing 32 bits.
    return width * height <= static_cast<double>(kMaxPicturePixels);
}

Brush* FindBrush(int32_t id) { return Registry().Find(id); }
Brush* FirstBrush() { return Registry().First(); }

ErrorCode RegisterBrush(int32_t id, int32_t width, int32_t height, uint32_t* preloadPixels, Bitmap* bitmap,
                        int32_t transparentColour, Mask* mask, AlphaChannel* alpha) {
    auto* b = new (std::nothrow) Brush();
    if (!b) return kErrOutOfMemory;
    b->id = id;
    b->width = width;
    b->height = height;
    b->preloadPixels = preloadPixels;
    b->bitmap = bitmap;
    b->mask = mask;
    b->alpha = alpha;
    b->transparentColour = transparentColour;
    Registry().Add(b);
    if (!g_releaseRegistered) {
        g_releaseRegistered = true;
        RegisterRelease(ReleaseStage::Brushes, ReleaseAtShutdown);
    }
    return kOk;
}

ErrorCode RegisterBrush(int32_t id, int32_t width, int32_t height, BitmapHandle bitmap, int32_t transparentColour,
                        MaskHandle mask, AlphaChannelHandle alpha) {
    const ErrorCode e =
        RegisterBrush(id, width, height, nullptr, bitmap.get(), transparentColour, mask.get(), alpha.get());
    // Until here the handles still own the records and free them on this return; releasing them
    // earlier would leak them on failure.
    if (e) return e;
    bitmap.release();
    mask.release();
    alpha.release();
    return kOk;
}

ErrorCode CheckBrushModify(int32_t id, Brush** brush) {
    if (IsSelectedBrush(id)) return kErrActiveBrush;
    Brush* b = FindBrush(id);
    if (!b) return NotFoundError(kErrBrushNotFound, id);
    // Comes after both refusals, so a refused command leaves the layers as they were.
    if (ErrorCode e = DetachLayers(kObjectBrush, id)) return e;
    if (brush) *brush = b;
    return kOk;
}

ErrorCode FreeBrushById(int32_t id) {
    if (ErrorCode e = CheckBrushModify(id, nullptr)) return e;
    return Registry().Free(id);
}

void FreeAllBrushes() { Registry().ReleaseAll(); }

// Builds the copy in a local and moves it to out only when complete; after a failure out is empty.
ErrorCode CopyPicture(const Bitmap* bitmap, const Mask* mask, const AlphaChannel* alpha, PictureCopy* out) {
    *out = PictureCopy{};
    PictureCopy c;
    if (bitmap) {
        c.bitmap.reset(AllocBitmap(bitmap->width, bitmap->height));
        if (!c.bitmap) return kErrOutOfMemory;
        BltBitMap(bitmap, 0, 0, c.bitmap.get(), 0, 0, bitmap->width, bitmap->height);
    }
    if (mask) {
        c.mask.reset(AllocMask(mask->width, mask->height, false));
        if (!c.mask) return kErrOutOfMemory;
        // One block copy, which needs both masks to have the same bytesPerRow.
        std::memcpy(c.mask->data, mask->data, static_cast<size_t>(mask->bytesPerRow) * mask->height);
    }
    if (alpha) {
        c.alpha.reset(AllocAlphaChannel(alpha->width, alpha->height, false));
        if (!c.alpha) return kErrOutOfMemory;
        // Goes row by row because each channel steps by its own bytesPerRow.
        for (int32_t y = 0; y < alpha->height; ++y)
            std::memcpy(c.alpha->data + static_cast<size_t>(y) * c.alpha->bytesPerRow,
                        alpha->data + static_cast<size_t>(y) * alpha->bytesPerRow, static_cast<size_t>(alpha->width));
    }
    *out = std::move(c);
    return kOk;
}

ErrorCode FinishPreloadedBrushes() {
    for (Brush* b : Registry()) {
        if (!b->preloadPixels) continue;
        BitmapHandle bitmap;
        MaskHandle mask;
        // A failure stops the loop here: earlier brushes stay converted, while this one and the
        // later ones keep their packed pixels, so another call resumes with them.
        if (ErrorCode e = BitmapFromPixels(b->preloadPixels, b->transparentColour, b->width, b->height, &bitmap, &mask))
            return e;
        FreeBitmap(b->bitmap);
        FreeMask(b->mask);
        b->bitmap = bitmap.release();
        b->mask = mask.release();
        FreeMem(b->preloadPixels);
        b->preloadPixels = nullptr;
    }
    return kOk;
}

}  // namespace kal
