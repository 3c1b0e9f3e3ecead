/*
 * Keeps the background pictures in one registry that owns each record together with its bitmaps
 * and masks. Records enter through RegisterBGPic, which also books the release at shutdown, and
 * leave through FreeBGPicById or FreeAllBGPics, with ReleaseBGPic as the registry's release
 * function. A displayed picture is only renumbered when freed, so the display keeps a valid
 * record. Pictures registered with packed pixels have no bitmap until FinishPreloadedBGPics
 * converts them, and ScaleBGPicTo refuses them until then.
 */
#include "pictures/bgpic.h"

#include <new>

#include "imaging/blit.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_select.h"
#include "pictures/draw_target_state.h"
#include "imaging/picture_file.h"
#include "imaging/transform/scale.h"
#include "runtime/memory.h"
#include "runtime/object_registry.h"
#include "runtime/release_stages.h"

namespace kal {

namespace {

void ReleaseBGPic(BGPic* p) {
    // The scene goes first, while the record and its bitmaps still exist.
    ReleasePictureScene(p);
    FreeMem(p->preloadPixels);
    FreeBitmap(p->bitmap);
    FreeMask(p->mask);
    FreeBitmap(p->unscaledBitmap);
    FreeMask(p->unscaledMask);
    delete p;
}

ObjectRegistry<BGPic>& Registry() {
    // Built on first use, so it does not depend on the order in which static objects of other
    // files are constructed.
    static ObjectRegistry<BGPic> registry(kErrBGPicNotFound, ReleaseBGPic);
    return registry;
}

bool g_releaseRegistered = false;

void ReleaseAllAtShutdown() {
    FreeAllBGPics();
    // Cleared so that a picture registered after this release books a new one.
    g_releaseRegistered = false;
}

}  // namespace

BGPic* FindBGPic(int32_t id) { return Registry().Find(id); }
BGPic* FirstBGPic() { return Registry().First(); }

// On failure nothing has been taken and the caller still owns the buffers. Duplicate numbers are
// not checked here; callers free an existing picture with that number first.
ErrorCode RegisterBGPic(int32_t id, int32_t width, int32_t height, uint32_t* preloadPixels,
                        Bitmap* bitmap, int32_t transparentColour, Mask* mask) {
    if (id == kReservedBGPicId) return kErrWrongUsage;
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

ErrorCode RegisterBGPic(int32_t id, int32_t width, int32_t height, BitmapHandle bitmap, int32_t transparentColour,
                        MaskHandle mask) {
    // The handles lend their pointers with get() and let go only after success; releasing them
    // earlier would leak the bitmaps when registration fails.
    const ErrorCode e = RegisterBGPic(id, width, height, nullptr, bitmap.get(), transparentColour, mask.get());
    if (e) return e;
    bitmap.release();
    mask.release();
    return kOk;
}

ErrorCode CreatePlainBGPic(int32_t id, int32_t width, int32_t height, uint32_t colour) {
    // These checks and the size limit come before the old picture is freed, so bad arguments leave
    // it in place.
    if (id == kReservedBGPicId || width <= 0 || height <= 0) return kErrWrongUsage;
    if (!FitsPictureLimit(width, height)) return kErrOutOfMemory;
    if (FindBGPic(id))
        if (ErrorCode e = FreeBGPicById(id)) return e;
    BitmapHandle b(AllocBitmap(width, height));
    if (!b) return kErrOutOfMemory;
    // Drops the top byte: 0xFF102030 fills with 0x102030.
    FillRect(b.get(), 0, 0, width, height, colour & 0xFFFFFF);
    return RegisterBGPic(id, width, height, std::move(b), -1, nullptr);
}

ErrorCode FreeBGPicById(int32_t id) {
    // Layers refer to the picture by number, so they are detached while it still has that number.
    // A failure here leaves the picture as it was.
    if (ErrorCode e = DetachLayers(kObjectBGPicPart, id)) return e;
    BGPic* p = Registry().Find(id);
    if (!p) return Registry().NotFound(id);
    if (DisplayIsOpen() && id == DisplayedBGPicId()) {
        if (id == kReservedBGPicId) return kErrWrongUsage;
        // A picture with the reserved number is only ever the displayed one.
        Registry().Renumber(id, kReservedBGPicId);
        // The displayed number must follow the record, or the display would look for a picture
        // that no longer exists. After freeing displayed picture 1, the record is 44975 and number
        // 1 can be used again.
        SetDisplayedBGPicId(kReservedBGPicId);
        return kOk;
    }
    // Ends the selection first so that targetPicture does not point at a freed record.
    if (RenderState() == kRenderSelectBGPic && Targets().targetPicture == p) EndSelectTarget();
    return Registry().Free(id);
}

void FreeAllBGPics() { Registry().ReleaseAll(); }

ErrorCode ScaleBGPicTo(BGPic* pic, int32_t width, int32_t height, int smooth) {
    if (!pic || !pic->bitmap) return kErrCannotLock;  // "Could not lock bitmap!"
    if (width <= 0 || height <= 0) return kErrSizeNotPositive;  // "Width/height values must be greater than 0!"
    // Compared with the current size, not the unscaled one, so going back to the original size
    // still runs a scaling.
    if (width == pic->width && height == pic->height) return kOk;
    if (!FitsPictureLimit(width, height)) return kErrOutOfMemory;
    // Layers that show a part of the picture keep its old look.
    if (ErrorCode e = DetachLayers(kObjectBGPicPart, pic->id)) return e;
    const bool kept = pic->unscaledBitmap != nullptr;
    const Bitmap* from = kept ? pic->unscaledBitmap : pic->bitmap;
    const Mask* fromMask = kept ? pic->unscaledMask : pic->mask;
    // The result is built apart from the picture, whose own bitmaps are replaced only once scaling
    // has succeeded.
    ScaledPicture made;
    if (ErrorCode e = ScaleBitmap(from, fromMask, nullptr, 0, 0, nullptr, from->width, from->height, width, height,
                                  smooth != 0, &made))
        return e;
    // A later scaling drops the previous result; the first one moves the original into the
    // unscaled fields. Scaling 640x480 to 320x240 and then to 1280x960 therefore reads the 640x480
    // pixels both times.
    if (kept) {
        FreeBitmap(pic->bitmap);
        FreeMask(pic->mask);
    } else {
        pic->unscaledBitmap = pic->bitmap;
        pic->unscaledMask = pic->mask;
        pic->unscaledWidth = pic->width;
        pic->unscaledHeight = pic->height;
    }
    pic->bitmap = made.bitmap.release();
    pic->mask = made.mask.release();
    pic->width = width;
    pic->height = height;
    return kOk;
}

ErrorCode FinishPreloadedBGPics() {
    for (BGPic* p : Registry()) {
        // Finished pictures have no packed pixels and are skipped. After an error a new call
        // therefore continues with the picture that failed, which still holds its pixels.
        if (!p->preloadPixels) continue;
        BitmapHandle b;
        MaskHandle m;
        if (ErrorCode e = BitmapFromPixels(p->preloadPixels, p->transparentColour, p->width, p->height, &b, &m))
            return e;
        FreeBitmap(p->bitmap);
        FreeMask(p->mask);
        p->bitmap = b.release();
        p->mask = m.release();
        FreeMem(p->preloadPixels);
        p->preloadPixels = nullptr;
    }
    return kOk;
}

}  // namespace kal
