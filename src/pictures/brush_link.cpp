// GetBrushLink and ConvertToBrush: a copy of another object's graphics
// becomes a brush.
#include "pictures/bgpic.h"
#include "pictures/brush_ops.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_state.h"
#include "imaging/picture_file.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

// Object kinds a brush can be made from.
enum : int32_t {
    kFromBGPic = 1,
    kFromBrush = 3,
    kFromAnim = 4,
    kFromTextObject = 8,
    kFromLayer = 22,
    kFromSprite = 32,
};

// Transparent colour of a brush taken from a layer that has a mask.
constexpr int32_t kLayerMaskColour = 1193046;  // 0x123456

struct Source {
    const Bitmap* bitmap = nullptr;
    const Mask* mask = nullptr;
    const AlphaChannel* alpha = nullptr;
    int32_t transparentColour = -1;
};

// Finders of the object types whose libraries installed one.
ObjectGraphicsFinder g_textObjectFinder = nullptr;
FrameGraphicsFinder g_animFinder = nullptr;
FrameGraphicsFinder g_spriteFinder = nullptr;

// A frame of an anim or a sprite, through the finder its library installed.
ErrorCode FindFrame(FrameGraphicsFinder finder, ErrorCode notFound, int32_t source, int32_t frame, Source* out) {
    if (!finder) return NotFoundError(notFound, source);
    FrameGraphics g;
    if (ErrorCode e = finder(source, frame, &g)) return e;
    *out = {g.bitmap, g.mask, g.alpha, g.transparentColour};
    return kOk;
}

// Finds the graphics to copy; anims, text objects, layers and sprites
// come from their own libraries, so none of them exists without those.
ErrorCode FindSource(int32_t id, int32_t type, int32_t source, int32_t frame, Source* out) {
    switch (type) {
        case kFromBGPic: {
            const BGPic* p = FindBGPic(source);
            if (!p) return NotFoundError(kErrBGPicNotFound, source);
            *out = {p->bitmap, p->mask, nullptr, p->transparentColour};
            return kOk;
        }
        case kFromBrush: {
            if (source == id) return kErrWrongUsage;
            const Brush* b = FindBrush(source);
            if (!b) return NotFoundError(kErrBrushNotFound, source);
            *out = {b->bitmap, b->mask, b->alpha, b->transparentColour};
            return kOk;
        }
        case kFromAnim:
            return FindFrame(g_animFinder, kErrAnimNotFound, source, frame, out);
        case kFromTextObject: {
            ObjectGraphics g;
            if (!g_textObjectFinder || !g_textObjectFinder(source, &g))
                return NotFoundError(kErrTextObjectNotFound, source);
            *out = {g.bitmap, g.mask, g.alpha, -1};
            return kOk;
        }
        case kFromLayer: {
            if (!LayersEnabled()) return kErrLayersRequired;  // "This function requires enabled layers!"
            LayerPicture p;
            if (ErrorCode e = GetLayerPicture(source, &p)) return e;
            *out = {p.bitmap, p.mask, p.alpha, p.mask ? kLayerMaskColour : -1};
            return kOk;
        }
        case kFromSprite:
            return FindFrame(g_spriteFinder, kErrSpriteNotFound, source, frame, out);
        default:
            return kErrWrongUsage;
    }
}

}  // namespace

void SetObjectGraphicsFinder(int32_t type, ObjectGraphicsFinder finder) {
    if (type == kFromTextObject) g_textObjectFinder = finder;
}

void SetFrameGraphicsFinder(int32_t type, FrameGraphicsFinder finder) {
    if (type == kFromAnim) g_animFinder = finder;
    if (type == kFromSprite) g_spriteFinder = finder;
}

ErrorCode BrushFromObject(int32_t id, int32_t type, int32_t source, int32_t frame) {
    // The selected brush cannot be replaced, here as everywhere else.
    if (IsSelectedBrush(id)) return kErrActiveBrush;  // "Attempt to modify the active brush!"
    if (FindBrush(id)) FreeBrushById(id);
    Source s;
    if (ErrorCode e = FindSource(id, type, source, frame, &s)) return e;
    if (!s.bitmap) return kErrCannotLock;  // "Could not lock bitmap!"
    PictureCopy copy;
    if (ErrorCode e = CopyPicture(s.bitmap, s.mask, s.alpha, &copy)) return e;
    return RegisterBrush(id, s.bitmap->width, s.bitmap->height, std::move(copy.bitmap), s.transparentColour,
                         std::move(copy.mask), std::move(copy.alpha));
}

}  // namespace kal
