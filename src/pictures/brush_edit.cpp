// Creating, copying, cropping and saving brushes, and their transparency,
// mask and alpha channel.
#include <algorithm>
#include <cstring>

#include "imaging/blit.h"
#include "imaging/picture_handles.h"
#include "pictures/brush_ops.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_state.h"
#include "imaging/picture_file.h"
#include "imaging/position.h"
#include "runtime/error_state.h"

namespace kal {

// The checks on the arguments come before the old brush is freed, so a bad size leaves it in
// place. It is freed before the new bitmap is allocated, so running out of memory there leaves no
// brush under this id. The new brush has neither mask nor alpha channel, hence the transparent
// colour of -1.
ErrorCode CreateBrush(int32_t id, int32_t width, int32_t height, uint32_t colour) {
    if (IsSelectedBrush(id)) return kErrActiveBrush;
    if (width <= 0 || height <= 0) return kErrSizeNotPositive;
    if (!FitsPictureLimit(width, height)) return kErrOutOfMemory;
    if (FindBrush(id))
        if (ErrorCode e = FreeBrushById(id)) return e;
    BitmapHandle b(AllocBitmap(width, height));
    if (!b) return kErrOutOfMemory;
    // Only the low 24 bits are used as colour: 0xFF123456 fills with 0x123456.
    FillRect(b.get(), 0, 0, width, height, colour & 0xFFFFFF);
    return RegisterBrush(id, width, height, std::move(b), -1, nullptr, nullptr);
}

ErrorCode CopyBrush(int32_t source, int32_t dest) {
    if (source == dest) return kErrWrongUsage;
    if (IsSelectedBrush(dest)) return kErrActiveBrush;
    const Brush* s = FindBrush(source);
    if (!s) return NotFoundError(kErrBrushNotFound, source);
    if (!s->bitmap) return kErrCannotLock;
    PictureCopy copy;
    // The copy is complete before dest is freed, so a failed copy leaves the old dest brush
    // intact.
    if (ErrorCode e = CopyPicture(s->bitmap, s->mask, s->alpha, &copy)) return e;
    // Read out now so that s is not needed once the registry starts to change.
    const int32_t w = s->width, h = s->height, colour = s->transparentColour;
    if (FindBrush(dest))
        if (ErrorCode e = FreeBrushById(dest)) return e;
    return RegisterBrush(dest, w, h, std::move(copy.bitmap), colour, std::move(copy.mask), std::move(copy.alpha));
}

// Replaces whatever transparency the brush had: a colour gives it a new mask, -1 gives it none,
// and the alpha channel goes in both cases.
ErrorCode SetBrushTransparency(int32_t id, int32_t colour) {
    Brush* b = nullptr;
    if (ErrorCode e = CheckBrushModify(id, &b)) return e;
    if (!b->bitmap) return kErrCannotLock;
    MaskHandle mask;
    if (colour != -1) {
        // The new mask is built before the old one is freed, so the brush is unchanged when memory
        // runs out.
        mask.reset(MaskFromColor(b->bitmap, b->width, b->height, static_cast<uint32_t>(colour)));
        if (!mask) return kErrOutOfMemory;
    }
    FreeMask(b->mask);
    FreeAlphaChannel(b->alpha);
    b->mask = mask.release();
    b->alpha = nullptr;
    b->transparentColour = colour;
    return kOk;
}

ErrorCode DeleteBrushMask(int32_t id) {
    Brush* b = nullptr;
    if (ErrorCode e = CheckBrushModify(id, &b)) return e;
    FreeMask(b->mask);
    b->mask = nullptr;
    // The colour described the mask just freed, so it returns to -1, the value for no transparent
    // colour.
    b->transparentColour = -1;
    return kOk;
}

ErrorCode DeleteBrushAlphaChannel(int32_t id) {
    Brush* b = nullptr;
    if (ErrorCode e = CheckBrushModify(id, &b)) return e;
    FreeAlphaChannel(b->alpha);
    b->alpha = nullptr;
    return kOk;
}

ErrorCode CropBrush(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return kErrSizeNotPositive;
    Brush* b = nullptr;
    if (ErrorCode e = CheckBrushModify(id, &b)) return e;
    if (!b->bitmap) return kErrCannotLock;
    // The position is resolved with the requested size, before clipping, and the range checks
    // below test the resolved values.
    x = ResolveX(x, w, b->width);
    y = ResolveY(y, h, b->height);
    if (x < 0 || y < 0) return kErrNegativeCoords;                    // "Negative coordinates are not allowed here!"
    if (x >= b->width || y >= b->height) return kErrCoordsRange;   // "Specified coordinates are out of range!"
    // Clips the part to the brush. Cropping a 100x80 brush at (90, 10) to 30x20 leaves 10x20. The
    // checks above put the corner inside the brush, so at least one pixel remains.
    const Rect part = Intersect(Rect{x, y, w, h}, Bounds(b->width, b->height));
    w = part.width;
    h = part.height;
    // Everything new is allocated and filled before the brush is touched. An early return lets the
    // handles free what was allocated, and the brush keeps its old pictures.
    BitmapHandle bitmap(AllocBitmap(w, h));
    MaskHandle mask(b->mask ? AllocMask(w, h, true) : nullptr);
    AlphaChannelHandle alpha(b->alpha ? AllocAlphaChannel(w, h, false) : nullptr);
    if (!bitmap || (b->mask && !mask) || (b->alpha && !alpha)) return kErrOutOfMemory;
    BltBitMap(b->bitmap, x, y, bitmap.get(), 0, 0, w, h);
    if (mask) CopyMaskRect(b->mask, x, y, mask.get(), 0, 0, w, h, true);
    // Copied row by row, one byte per pixel, because the two channels each have their own
    // bytesPerRow.
    if (alpha)
        for (int32_t j = 0; j < h; ++j)
            std::memcpy(alpha->data + static_cast<size_t>(j) * alpha->bytesPerRow,
                        b->alpha->data + static_cast<size_t>(y + j) * b->alpha->bytesPerRow + x, static_cast<size_t>(w));
    FreeBitmap(b->bitmap);
    FreeMask(b->mask);
    FreeAlphaChannel(b->alpha);
    // Ownership passes from the handles to the brush. An empty mask or alpha handle releases null,
    // which is right for a brush that had none.
    b->bitmap = bitmap.release();
    b->mask = mask.release();
    b->alpha = alpha.release();
    b->width = w;
    b->height = h;
    return kOk;
}

// Only reads the brush, so it does without the CheckBrushModify call that the editing commands
// make.
ErrorCode SaveBrush(int32_t id, const char* file, uint32_t colour, int32_t format) {
    const Brush* b = FindBrush(id);
    if (!b) return NotFoundError(kErrBrushNotFound, id);
    if (!b->bitmap) return kErrCannotLock;
    return SavePicture(format, b->bitmap, b->width, b->height, file, b->mask, colour, b->alpha);
}

}  // namespace kal
