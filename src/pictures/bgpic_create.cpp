// Making background pictures: from files, gradients, textures and brushes;
// scaling them; turning them into brushes.
#include "pictures/bgpic.h"
#include "imaging/bgpic_fill.h"
#include "pictures/bgpic_ops.h"
#include "imaging/blit.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_state.h"
#include "imaging/picture_file.h"
#include "imaging/transform/fit_size.h"
#include "runtime/attributes.h"
#include "runtime/error_state.h"
#include "runtime/file_layer.h"
#include "runtime/memory.h"
#include "runtime/progress.h"

namespace kal {

namespace {

// Frees a picture that is about to be replaced ("not found" is no error).
ErrorCode Replace(int32_t id) {
    if (id == kReservedBGPicId) return kErrWrongUsage;
    // Freeing the displayed picture only renumbers it, which still leaves this number free for the
    // new one.
    return FindBGPic(id) ? FreeBGPicById(id) : kOk;
}

// A new picture of w x h that draw fills; registered under id.
template <typename Fill>
ErrorCode CreateFilled(int32_t id, int32_t w, int32_t h, Fill draw) {
    // Expects positive sizes and a number already cleared by Replace. The fill runs once, before
    // registration, so no unfilled picture is ever in the registry.
    if (!FitsPictureLimit(w, h)) return kErrOutOfMemory;
    BitmapHandle b(AllocBitmap(w, h));
    if (!b) return kErrOutOfMemory;
    draw(b.get());
    return RegisterBGPic(id, w, h, std::move(b), -1, nullptr);
}

}  // namespace

ErrorCode LoadBGPicFile(int32_t id, const char* file, int32_t colour) {
    // The old picture is released before the file is read, so a failed load leaves no picture
    // under this number.
    if (ErrorCode e = Replace(id)) return e;
    ProgressBegin("Loading background picture %s", FilePart(file));
    LoadPictureRequest r;
    r.fileName = file;
    if (ErrorCode e = LoadPicture(&r)) return e;
    BitmapHandle b;
    MaskHandle m;
    // While preloading, b and m stay empty and the packed pixels are registered instead, together
    // with the colour from which FinishPreloadedBGPics later makes the mask.
    if (!PreloadingInProgress()) {
        const ErrorCode e = BitmapFromPixels(r.pixels.get(), colour, r.width, r.height, &b, &m);
        r.pixels.reset();  // the bitmap holds them now; preloading keeps them instead
        if (e) return e;
    }
    // Ownership is only lent until registration succeeds; on an error the handles still own
    // everything and free it on return.
    if (ErrorCode e = RegisterBGPic(id, r.width, r.height, r.pixels.get(), b.get(), colour, m.get())) return e;
    // The picture owns them now.
    r.pixels.release();
    b.release();
    m.release();
    ProgressDone();
    return kOk;
}

ErrorCode CreateGradientBGPic(int32_t id, int32_t type, uint32_t start, uint32_t end, int32_t w, int32_t h,
                              int32_t angle) {
    // Checked before Replace, so a bad size does not cost the script its existing picture.
    if (w <= 0 || h <= 0) return kErrSizeNotPositive;
    if (ErrorCode e = Replace(id)) return e;
    // Type 1 with angle 45 still draws at 90, while type 2 draws at 45.
    const int32_t a = type == 0 ? 0 : type == 1 ? 90 : angle;
    return CreateFilled(id, w, h, [&](Bitmap* b) { DrawGradient(b, 0, 0, w, h, start, end, a); });
}

ErrorCode CreateTexturedBGPic(int32_t id, int32_t brush, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return kErrSizeNotPositive;
    if (ErrorCode e = Replace(id)) return e;
    const Brush* tile = FindBrush(brush);
    if (!tile) return NotFoundError(kErrBrushNotFound, brush);
    if (!tile->bitmap) return kErrCannotLock;
    return CreateFilled(id, w, h, [&](Bitmap* b) { DrawTexture(b, 0, 0, w, h, tile->bitmap); });
}

ErrorCode ScaleBGPic(int32_t id, int32_t width, int32_t height, bool smooth) {
    // Only the script's command refuses the displayed picture; the display scales it through its
    // own hook, which calls ScaleBGPicTo directly.
    if (DisplayIsOpen() && id == DisplayedBGPicId()) return kErrActiveBGPic;  // "Attempt to modify the active background picture!"
    BGPic* pic = FindBGPic(id);
    if (!pic) return NotFoundError(kErrBGPicNotFound, id);
    if (!pic->bitmap) return kErrCannotLock;
    int32_t w = 0, h = 0;
    // Turns kKeepAspectRatio into a real pixel size, since ScaleBGPicTo rejects anything not
    // positive.
    if (ErrorCode e = FitSize(pic->width, pic->height, width, height, &w, &h)) return e;
    return ScaleBGPicTo(pic, w, h, smooth);
}

ErrorCode BrushToBGPic(int32_t brush, int32_t id) {
    const Brush* b = FindBrush(brush);
    // The brush is checked before Replace, so a missing one leaves the old picture in place.
    if (!b) return NotFoundError(kErrBrushNotFound, brush);
    if (!b->bitmap) return kErrCannotLock;
    if (ErrorCode e = Replace(id)) return e;
    PictureCopy copy;
    // The new picture needs its own copy, because picture and brush each free their bitmaps
    // separately.
    if (ErrorCode e = CopyPicture(b->bitmap, b->mask, nullptr, &copy)) return e;
    return RegisterBGPic(id, b->width, b->height, std::move(copy.bitmap), b->transparentColour, std::move(copy.mask));
}

ErrorCode BGPicToBrush(int32_t bgpic, int32_t id) {
    const BGPic* p = FindBGPic(bgpic);
    if (!p) return NotFoundError(kErrBGPicNotFound, bgpic);
    if (!p->bitmap) return kErrCannotLock;
    // Comes before the release below, so the brush being drawn into is neither freed nor replaced.
    if (IsSelectedBrush(id)) return kErrActiveBrush;  // "Attempt to modify the active brush!"
    if (FindBrush(id))
        if (ErrorCode e = FreeBrushById(id)) return e;
    PictureCopy copy;
    // Copies the current bitmap, so a scaled picture gives a brush of the scaled size; the
    // unscaled copy is not passed on.
    if (ErrorCode e = CopyPicture(p->bitmap, p->mask, nullptr, &copy)) return e;
    return RegisterBrush(id, p->width, p->height, std::move(copy.bitmap), p->transparentColour, std::move(copy.mask),
                         nullptr);
}

}  // namespace kal
