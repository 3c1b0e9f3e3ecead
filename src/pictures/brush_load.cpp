// LoadBrush: a picture file (or part of one) becomes a brush, through the
// image cache while declarations are preloaded.
#include <algorithm>
#include <cstring>
#include <utility>

#include "imaging/blit.h"
#include "pictures/brush_ops.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_state.h"
#include "imaging/image_cache.h"
#include "imaging/picture_file.h"
#include "runtime/attributes.h"
#include "runtime/file_layer.h"
#include "runtime/mem_buffer.h"
#include "runtime/progress.h"

namespace kal {

namespace {

// Holds a picture between reading and registration. The pixels lie in rows of exactly width
// entries, while alpha rows are bytesPerRow apart; alpha is empty when there is none. The handles
// free everything if loading stops early.
struct LoadedPicture {
    MemBuffer<uint32_t> pixels;
    AlphaChannelHandle alpha;
    int32_t width = 0, height = 0;
};

ErrorCode ReadPicture(const char* file, const LoadBrushOptions& o, bool preloading, LoadedPicture* out) {
    // While preloading, a cachedload name takes the place of the file, which is then not read at
    // all.
    if (preloading && o.hasCachedLoad) {
        CachedImage c;
        if (ErrorCode e = ImageCacheLoad(o.cachedLoad.c_str(), o.loadAlpha != 0, &c)) return e;
        *out = {std::move(c.pixels), std::move(c.alpha), c.width, c.height};
        return kOk;
    }
    // The cache may want an alpha channel the brush itself does not. It is then read and stored
    // with the picture, and dropped again before returning.
    const bool alphaForCache = preloading && o.hasCache && o.cacheAlpha != 0;
    LoadPictureRequest r;
    r.fileName = file;
    r.wantAlpha = o.loadAlpha != 0 || alphaForCache;
    if (ErrorCode e = LoadPicture(&r)) return e;
    *out = {std::move(r.pixels), std::move(r.alpha), r.width, r.height};
    // Stores the whole picture, before any part is cut out, so the cached copy does not depend on
    // x, y, width and height.
    if (preloading && o.hasCache) {
        if (ErrorCode e = ImageCacheStore(o.cache.c_str(), out->width, out->height, out->pixels.get(), out->alpha.get())) {
            *out = LoadedPicture{};
            return e;
        }
    }
    if (o.loadAlpha == 0) out->alpha.reset();  // loaded only for the cache
    return kOk;
}

// Keeps only the w x h part at (x, y).
ErrorCode CutPart(LoadedPicture* p, int32_t x, int32_t y, int32_t w, int32_t h) {
    // The part is the whole picture, so no copy is needed.
    if (x == 0 && y == 0 && w == p->width && h == p->height) return kOk;
    // The part must already lie inside the picture, as nothing is clipped here. New buffers are
    // filled first and *p is replaced last, so *p is unchanged when memory runs out.
    MemBuffer<uint32_t> pixels = AllocRawBuffer<uint32_t>(static_cast<size_t>(w) * h);
    if (!pixels) return kErrOutOfMemory;
    AlphaChannelHandle alpha;
    if (p->alpha) {
        alpha.reset(AllocAlphaChannel(w, h, false));
        if (!alpha) return kErrOutOfMemory;
    }
    for (int32_t j = 0; j < h; ++j) {
        // Source rows are p->width pixels apart, target rows w. With x = 5, y = 10 and a picture
        // 100 wide, row j = 2 starts at pixel 12 * 100 + 5 = 1205.
        std::memcpy(pixels.get() + static_cast<size_t>(j) * w,
                    p->pixels.get() + static_cast<size_t>(y + j) * p->width + x, static_cast<size_t>(w) * sizeof(uint32_t));
        if (alpha)
            std::memcpy(alpha->data + static_cast<size_t>(j) * alpha->bytesPerRow,
                        p->alpha->data + static_cast<size_t>(y + j) * p->alpha->bytesPerRow + x, static_cast<size_t>(w));
    }
    *p = {std::move(pixels), std::move(alpha), w, h};
    return kOk;
}

// An alpha channel that was loaded is scaled by the level; without one, a new channel is filled
// evenly with it.
ErrorCode ApplyGlobalAlpha(LoadedPicture* p, int32_t level) {
    // Limits the level to one byte: 300 becomes 255. The value -1 means no global alpha, and the
    // caller filters it out beforehand.
    level = std::clamp(level, 0, 255);
    if (p->alpha) {
        for (int32_t j = 0; j < p->height; ++j) {
            uint8_t* row = p->alpha->data + static_cast<size_t>(j) * p->alpha->bytesPerRow;
            ScaleAlpha(row, row, p->width, 1, level);
        }
        return kOk;
    }
    p->alpha.reset(AllocAlphaChannel(p->width, p->height, false));
    if (!p->alpha) return kErrOutOfMemory;
    FillAlphaRect(p->alpha.get(), 0, 0, p->width, p->height, level);
    return kOk;
}

}  // namespace

// Takes the options by value because it changes its own copy. An existing brush of this id is
// freed before the file is read, so a failed load leaves the id without a brush.
ErrorCode LoadBrushFile(int32_t id, const char* file, LoadBrushOptions o) {
    if (IsSelectedBrush(id)) return kErrActiveBrush;  // "Attempt to modify the active brush!"
    if (FindBrush(id)) FreeBrushById(id);
    ProgressBegin("Loading brush %s", FilePart(file));
    // The alpha channel is being loaded for the brush anyway, so it reaches the cache without a
    // separate request.
    if (o.loadAlpha == 1) o.cacheAlpha = 0;
    if ((o.loadAlpha != 0 || o.globalAlpha != -1) && o.transparency != -1)
        return kErrMaskAndAlpha;  // "Mask and alpha channel are mutually exclusive!"

    const bool preloading = PreloadingInProgress();
    LoadedPicture p;
    if (ErrorCode e = ReadPicture(file, o, preloading, &p)) return e;

    // A size of 0 means the full picture size, clipped later: x = 20 and width 0 on a picture 100
    // wide first give 100, then a part 80 wide.
    const int32_t w = o.width == 0 ? p.width : o.width, h = o.height == 0 ? p.height : o.height;
    // From here on an error is kept in e, and the steps below run only while it is kOk.
    ErrorCode e = kOk;
    if (o.x < 0 || o.y < 0) e = kErrNegativeCoords;                            // "Negative coordinates are not allowed here!"
    else if (o.x >= p.width || o.y >= p.height) e = kErrCoordsRange;        // "Specified coordinates are out of range!"
    else if (w <= 0 || h <= 0) e = kErrSizeNotPositive;                         // "Width/height values must be greater than 0!"
    if (!e) {
        const Rect part = Intersect(Rect{o.x, o.y, w, h}, Bounds(p.width, p.height));
        e = CutPart(&p, part.x, part.y, part.width, part.height);
    }
    // Applied after the cut, so only the part that is kept gets an alpha channel.
    if (!e && o.globalAlpha != -1) e = ApplyGlobalAlpha(&p, o.globalAlpha);

    BitmapHandle bitmap;
    MaskHandle mask;
    // While preloading no bitmap is made and the brush keeps its raw pixels, which
    // FinishPreloadedBrushes is registered to deal with. Otherwise the pixels are dropped once the
    // bitmap exists, so the brush receives one or the other.
    if (!e && !preloading) {
        e = BitmapFromPixels(p.pixels.get(), o.transparency, p.width, p.height, &bitmap, &mask);
        if (!e) p.pixels.reset();
    }
    // Bare pointers are passed while the handles keep ownership, so a failed registration still
    // frees everything on return.
    if (!e)
        e = RegisterBrush(id, p.width, p.height, p.pixels.get(), bitmap.get(), o.transparency, mask.get(), p.alpha.get());
    if (e) return e;
    // The brush owns them now.
    p.pixels.release();
    // Releasing an empty handle does nothing, so the same lines serve both the preloaded and the
    // normal case.
    p.alpha.release();
    bitmap.release();
    mask.release();
    ProgressDone();
    return kOk;
}

}  // namespace kal
