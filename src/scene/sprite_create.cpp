// Making sprites: CreateSprite (from brushes, anims, text objects and other
// sprites), LoadSprite and CopySprite.
#include <memory>
#include <new>
#include <utility>

#include "imaging/blit.h"
#include "imaging/image_cache.h"
#include "imaging/picture_file.h"
#include "pictures/brush_registry.h"
#include "runtime/attributes.h"
#include "runtime/file_layer.h"
#include "runtime/progress.h"
#include "runtime/error_state.h"
#include "scene/anim.h"
#include "scene/sprite.h"
#include "scene/sprite_ops.h"
#include "text/text_objects.h"

namespace kal {

namespace {

// The type codes Fill accepts as a source; any other value ends in kErrWrongUsage.
enum : int32_t { kFromBrush = 3, kFromAnim = 4, kFromTextObject = 8, kFromSprite = 32 };
// CreateSprite's arguments beyond id, type and source that cut a grid.
constexpr int kGridArgs = 6;
constexpr int kPlainArgs = 3;

// The unique_ptr owns the sprite until RegisterSprite takes it over, so an error return on the way
// frees it together with the frames made so far. A size of 0 is a placeholder that the code
// filling the frames replaces.
std::unique_ptr<Sprite> NewSprite(int32_t id, int32_t width, int32_t height, int32_t colour) {
    std::unique_ptr<Sprite> s(new Sprite);
    s->id = id;
    s->frames = std::make_shared<SpriteFrames>();
    s->frames->width = width;
    s->frames->height = height;
    s->transparentColour = colour;
    return s;
}

// Works on a copy, so the frame has its own bitmap, mask and alpha channel and does not depend on
// the source staying as it is. The sprite's width and height are left to the caller.
ErrorCode AddFrame(Sprite& s, const Bitmap* bitmap, const Mask* mask, const AlphaChannel* alpha) {
    PictureCopy copy;
    if (ErrorCode e = CopyPicture(bitmap, mask, alpha, &copy)) return e;
    SpriteFrame f;
    f.bitmap = std::move(copy.bitmap);
    f.mask = std::move(copy.mask);
    f.alpha = std::move(copy.alpha);
    s.frames->frames.push_back(std::move(f));
    return kOk;
}

// The frames of a grid over a picture (checked first).
ErrorCode AddGridFrames(Sprite& s, FrameGrid grid, const Bitmap* bitmap, const Mask* mask, const AlphaChannel* alpha,
                        int32_t pictureW, int32_t pictureH) {
    // A count of 0 is refused as well, so a sprite cut from a grid has at least one frame.
    if (grid.width <= 0 || grid.height <= 0 || grid.frames <= 0) return kErrWrongUsage;
    if (ErrorCode e = CheckFrameGrid(grid, pictureW, pictureH)) return e;
    s.frames->width = grid.width;
    s.frames->height = grid.height;
    for (int32_t k = 0; k < grid.frames; ++k) {
        SpriteFrame f;
        Bitmap* b = nullptr;
        Mask* m = nullptr;
        AlphaChannel* a = nullptr;
        // The cut parts come back as raw pointers. The frame takes them over at once, so they are
        // freed if push_back runs out of memory.
        if (ErrorCode e = CutPicture(bitmap, mask, alpha, GridCell(grid, k), &b, &m, &a)) return e;
        f.bitmap.reset(b);
        f.mask.reset(m);
        f.alpha.reset(a);
        s.frames->frames.push_back(std::move(f));
    }
    return kOk;
}

ErrorCode FromBrush(Sprite& s, int32_t source, int argCount, const FrameGrid& grid) {
    const Brush* b = FindBrush(source);
    if (!b) return NotFoundError(kErrBrushNotFound, source);
    if (!b->bitmap) return kErrCannotLock;
    // The argument count decides, not the content of the grid: up to 3 copy the whole brush as one
    // frame, 4 or 5 are an incomplete grid and fail, 6 or more cut the grid.
    if (argCount <= kPlainArgs) {
        s.frames->width = b->width;
        s.frames->height = b->height;
        return AddFrame(s, b->bitmap, b->mask, b->alpha);
    }
    if (argCount < kGridArgs) return kErrWrongUsage;
    return AddGridFrames(s, grid, b->bitmap, b->mask, b->alpha, b->width, b->height);
}

// Turns each anim frame into a sprite frame with its mask but without an alpha channel. If one
// fails, the frames added before it go away with the unregistered sprite.
ErrorCode FromAnim(Sprite& s, int32_t source) {
    Anim* a = FindAnim(source);
    if (!a) return NotFoundError(kErrAnimNotFound, source);
    s.frames->width = a->width;
    s.frames->height = a->height;
    for (int32_t k = 0; k < a->frameCount; ++k) {
        AnimFrameView v;
        if (ErrorCode e = GetAnimFrameView(a, k, &v)) return e;
        if (ErrorCode e = AddFrame(s, v.bitmap, v.mask, nullptr)) return e;
    }
    return kOk;
}

ErrorCode FromTextObject(Sprite& s, int32_t source) {
    const TextObject* t = FindTextObject(source);
    if (!t) return NotFoundError(kErrTextObjectNotFound, source);
    if (!t->bitmap) return kErrCannotLock;
    s.frames->width = t->width;
    s.frames->height = t->height;
    return AddFrame(s, t->bitmap.get(), t->mask.get(), t->alpha.get());
}

// A linked sprite shares the frames of the sprite its source shares them
// with (the first one that was not linked).
ErrorCode LinkTo(Sprite& s, int32_t source) {
    const Sprite* src = FindSprite(source);
    if (!src) return NotFoundError(kErrSpriteNotFound, source);
    s.frames = src->frames;
    s.linked = true;
    // Links are not chained: if sprite 2 is linked to 1 and sprite 3 is made from 2, then 3 stores
    // 1 here. FreeSpriteObject depends on this, as it looks for linked sprites by the id of the
    // sprite they share with.
    s.linkedTo = src->linked ? src->linkedTo : src->id;
    s.transparentColour = src->transparentColour;
    return kOk;
}

ErrorCode Fill(Sprite& s, int32_t type, int32_t source, int argCount, const FrameGrid& grid) {
    // Checked before the argument count, so an unknown type gives the same error whatever the
    // count, and the default case below can only be kFromSprite.
    if (type != kFromBrush && type != kFromAnim && type != kFromTextObject && type != kFromSprite) return kErrWrongUsage;
    if (type != kFromBrush && argCount > kPlainArgs) return kErrTooManyArguments;
    switch (type) {
        case kFromBrush: return FromBrush(s, source, argCount, grid);
        case kFromAnim: return FromAnim(s, source);
        case kFromTextObject: return FromTextObject(s, source);
        default: return LinkTo(s, source);
    }
}

// The picture of LoadSprite, through the image cache while preloading.
ErrorCode ReadPicture(const char* file, const LoadSpriteOptions& o, LoadPictureRequest* r) {
    const bool preloading = PreloadingInProgress();
    // With a cached image the file is not opened at all; size, pixels and alpha channel come from
    // the cache entry.
    if (preloading && o.hasCachedLoad) {
        CachedImage c;
        if (ErrorCode e = ImageCacheLoad(o.cachedLoad.c_str(), o.loadAlpha, &c)) return e;
        r->pixels = std::move(c.pixels);
        r->alpha = std::move(c.alpha);
        r->width = c.width;
        r->height = c.height;
        return kOk;
    }
    // The cache may need an alpha channel that the sprite does not. With loadAlpha false and
    // cacheAlpha 1 while preloading, the file is read with alpha, stored with it, and the channel
    // is then dropped from the request.
    const bool alphaForCache = preloading && o.hasCache && o.cacheAlpha != 0;
    r->fileName = file;
    r->wantAlpha = o.loadAlpha || alphaForCache;
    if (ErrorCode e = LoadPicture(r)) return e;
    if (preloading && o.hasCache)
        if (ErrorCode e = ImageCacheStore(o.cache.c_str(), r->width, r->height, r->pixels.get(), r->alpha.get()))
            return e;
    if (!o.loadAlpha) r->alpha.reset();  // loaded only for the cache
    return kOk;
}

ErrorCode LoadFrames(Sprite& s, const char* file, const LoadSpriteOptions& o) {
    LoadPictureRequest r;
    if (ErrorCode e = ReadPicture(file, o, &r)) return e;
    BitmapHandle bitmap;
    MaskHandle mask;
    if (ErrorCode e = BitmapFromPixels(r.pixels.get(), o.transparency, r.width, r.height, &bitmap, &mask)) return e;
    // Not needed after the conversion; releasing the pixels here keeps them from taking up memory
    // while the grid is cut.
    r.pixels.reset();
    if (o.grid.width < 1 || o.grid.height < 1) {
        // One frame: the loaded picture itself.
        s.frames->width = r.width;
        s.frames->height = r.height;
        SpriteFrame f;
        f.bitmap = std::move(bitmap);
        f.mask = std::move(mask);
        f.alpha = std::move(r.alpha);
        s.frames->frames.push_back(std::move(f));
        return kOk;
    }
    // The grid frames are cut out of the loaded picture, which is freed on return. The sprite's
    // size becomes that of one cell.
    return AddGridFrames(s, o.grid, bitmap.get(), mask.get(), r.alpha.get(), r.width, r.height);
}

template <class Body>
ErrorCode Guarded(Body body) {
    // Turns a failed allocation anywhere in the body into an error code. The sprite under
    // construction has been freed by the unwinding when the handler runs.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
}

}  // namespace

ErrorCode CreateSprite(int32_t id, int32_t type, int32_t source, int argCount, const FrameGrid& grid) {
    // The old sprite goes before the source is looked up, so after a later error the id has no
    // sprite. CopySprite does it the other way round.
    if (FindSprite(id)) FreeSpriteObject(id);
    return Guarded([&]() -> ErrorCode {
        std::unique_ptr<Sprite> s = NewSprite(id, 0, 0, -1);
        if (ErrorCode e = Fill(*s, type, source, argCount, grid)) return e;
        RegisterSprite(s.release());
        return kOk;
    });
}

ErrorCode LoadSpriteFile(int32_t id, const char* file, const LoadSpriteOptions& o) {
    // Tested before the old sprite is freed, so this error leaves an existing sprite with the same
    // id untouched.
    if (o.loadAlpha && o.transparency != -1) return kErrMaskAndAlpha;  // "Mask and alpha channel are mutually exclusive!"
    if (FindSprite(id)) FreeSpriteObject(id);
    ProgressBegin("Loading sprite %s", FilePart(file));
    return Guarded([&]() -> ErrorCode {
        std::unique_ptr<Sprite> s = NewSprite(id, 0, 0, o.transparency);
        if (ErrorCode e = LoadFrames(*s, file, o)) return e;
        RegisterSprite(s.release());
        ProgressDone();
        return kOk;
    });
}

ErrorCode CopySprite(int32_t source, int32_t dest) {
    if (source == dest) return kErrWrongUsage;
    const Sprite* src = FindSprite(source);
    if (!src) return NotFoundError(kErrSpriteNotFound, source);
    // Unlike a linked sprite, the copy has frames of its own, also when the source is itself
    // linked, and can therefore be scaled or flipped separately.
    return Guarded([&]() -> ErrorCode {
        // The copy first: the source may be linked to the sprite it replaces.
        std::unique_ptr<Sprite> s = NewSprite(dest, src->Width(), src->Height(), src->transparentColour);
        for (const SpriteFrame& f : src->frames->frames)
            if (ErrorCode e = AddFrame(*s, f.bitmap.get(), f.mask.get(), f.alpha.get())) return e;
        // This also frees the sprites linked to dest, and the source can be one of them, so src
        // must not be read from here on.
        if (FindSprite(dest)) FreeSpriteObject(dest);
        RegisterSprite(s.release());
        return kOk;
    });
}

}  // namespace kal
