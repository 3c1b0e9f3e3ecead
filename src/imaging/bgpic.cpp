/*
 * Keeps background pictures in a registry keyed by id, and creates, scales and frees them. A
 * successful registration takes over the buffers passed in, and ReleaseBGPic later frees them with
 * the picture. The first scaling sets the original bitmap and mask aside, so later scalings sample
 * those and not an already scaled copy. Preloaded pictures carry raw pixels until
 * FinishPreloadedBGPics turns them into a bitmap and mask.
 */
#include "imaging/bgpic.h"

#include <new>

#include "imaging/blit.h"
#include "runtime/memory.h"
#include "runtime/object_registry.h"
#include "runtime/release_stages.h"

namespace kal {

namespace {

void ReleaseBGPic(BGPic* p) {
    FreeMem(p->preloadPixels);
    FreeBitmap(p->bitmap);
    FreeMask(p->mask);
    FreeBitmap(p->unscaledBitmap);
    FreeMask(p->unscaledMask);
    delete p;
}

ObjectRegistry<BGPic>& Registry() {
    static ObjectRegistry<BGPic> registry(1176, ReleaseBGPic);  // "Could not find BGPic %ld!"
    return registry;
}

Bitmap* ScaleNearest(const Bitmap* src, int32_t w, int32_t h) {
    Bitmap* dst = AllocBitmap(w, h);
    if (!dst) return nullptr;
    for (int32_t y = 0; y < h; ++y) {
        // Each target row maps back to a source row. Scaling height 100 to 50, row 49 reads source
        // row 98, and y < h keeps the index below the source height.
        const uint32_t* in = BitmapRow(*src, static_cast<int32_t>(static_cast<int64_t>(y) * src->height / h));
        uint32_t* out = BitmapRow(*dst, y);
        for (int32_t x = 0; x < w; ++x) out[x] = in[static_cast<int64_t>(x) * src->width / w];
    }
    return dst;
}

Mask* ScaleMaskNearest(const Mask* src, int32_t w, int32_t h) {
    // The mask must start zeroed, because the loop writes only the bits that are set.
    Mask* dst = AllocMask(w, h, true);
    if (!dst) return nullptr;
    for (int32_t y = 0; y < h; ++y) {
        int32_t sy = static_cast<int32_t>(static_cast<int64_t>(y) * src->height / h);
        for (int32_t x = 0; x < w; ++x)
            if (MaskBit(*src, static_cast<int32_t>(static_cast<int64_t>(x) * src->width / w), sy))
                SetMaskBit(*dst, x, y, true);
    }
    return dst;
}

// Keeps the shutdown routine from being registered more than once. ReleaseAllAtShutdown clears it,
// so a picture registered afterwards registers the routine again.
bool g_releaseRegistered = false;

void ReleaseAllAtShutdown() {
    FreeAllBGPics();
    g_releaseRegistered = false;
}

}  // namespace

BGPic* FindBGPic(int32_t id) { return Registry().Find(id); }

// On an error the buffers still belong to the caller; after kOk they belong to the registry.
ErrorCode RegisterBGPic(int32_t id, int32_t width, int32_t height, uint32_t* preloadPixels,
                        Bitmap* bitmap, int32_t transparentColour, Mask* mask) {
    if (id == kReservedBGPicId) return 1055;
    auto* p = new (std::nothrow) BGPic();
    if (!p) return kErrOutOfMemory;
    p->id = id;
    p->width = width;
    p->height = height;
    p->preloadPixels = preloadPixels;
    p->bitmap = bitmap;
    p->mask = mask;
    p->transparentColour = transparentColour;
    Registry().Add(p);
    if (!g_releaseRegistered) {
        g_releaseRegistered = true;
        RegisterRelease(ReleaseStage::BGPics, ReleaseAllAtShutdown);
    }
    return kOk;
}

ErrorCode CreatePlainBGPic(int32_t id, int32_t width, int32_t height, uint32_t colour) {
    if (id == kReservedBGPicId || width <= 0 || height <= 0) return 1055;
    // The old picture goes before the new bitmap is allocated, so running out of memory here
    // leaves the id without a picture.
    if (Registry().Peek(id)) Registry().Free(id);
    Bitmap* b = AllocBitmap(width, height);
    if (!b) return kErrOutOfMemory;
    FillRect(b, 0, 0, width, height, colour & 0xFFFFFF);
    ErrorCode e = RegisterBGPic(id, width, height, nullptr, b, -1, nullptr);
    // RegisterBGPic fails only before it stores the bitmap, so freeing it here cannot free it
    // twice.
    if (e) FreeBitmap(b);
    return e;
}

ErrorCode FreeBGPicById(int32_t id) { return Registry().Free(id); }

void FreeAllBGPics() { Registry().ReleaseAll(); }

ErrorCode ScaleBGPicTo(BGPic* pic, int32_t width, int32_t height, int) {
    if (!pic || !pic->bitmap || width <= 0 || height <= 0) return 1217;
    if (width == pic->width && height == pic->height) return kOk;
    const Bitmap* from = pic->unscaledBitmap ? pic->unscaledBitmap : pic->bitmap;
    // The choice tests unscaledBitmap, not unscaledMask, because a null unscaledMask may simply
    // mean that the original has no mask.
    const Mask* fromMask = pic->unscaledBitmap ? pic->unscaledMask : pic->mask;
    Bitmap* b = ScaleNearest(from, width, height);
    Mask* m = fromMask ? ScaleMaskNearest(fromMask, width, height) : nullptr;
    // The picture is untouched up to here, so a failure leaves it at its old size.
    if (!b || (fromMask && !m)) {
        FreeBitmap(b);
        FreeMask(m);
        return kErrOutOfMemory;
    }
    // If an original is already set aside, the current bitmap is a scaled copy and can go.
    // Otherwise it is the original itself and must be kept.
    if (pic->unscaledBitmap) {
        FreeBitmap(pic->bitmap);
        FreeMask(pic->mask);
    } else {
        pic->unscaledBitmap = pic->bitmap;
        pic->unscaledMask = pic->mask;
        pic->unscaledWidth = pic->width;
        pic->unscaledHeight = pic->height;
    }
    pic->bitmap = b;
    pic->mask = m;
    pic->width = width;
    pic->height = height;
    return kOk;
}

ErrorCode FinishPreloadedBGPics() {
    for (BGPic* p : Registry()) {
        if (!p->preloadPixels) continue;
        Bitmap* b = nullptr;
        Mask* m = nullptr;
        // Pictures converted before a failure have no preloadPixels left, so a repeated call skips
        // them and resumes with the one that failed.
        if (ErrorCode e = BitmapFromPixels(p->preloadPixels, p->transparentColour, p->width, p->height, &b, &m))
            return e;
        FreeBitmap(p->bitmap);
        FreeMask(p->mask);
        p->bitmap = b;
        p->mask = m;
        FreeMem(p->preloadPixels);
        p->preloadPixels = nullptr;
    }
    return kOk;
}

}  // namespace kal
