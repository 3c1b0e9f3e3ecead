// Preparing a transition's new picture by what it shows.
#include "display/display.h"
#include "imaging/blit.h"
#include "imaging/draw_target.h"
#include "imaging/position.h"
#include "pictures/bgpic.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_state.h"
#include "runtime/error_state.h"
#include "scene/transition_scene.h"
#include "scene/transition_steps.h"
#include "text/text_objects.h"

namespace kal {

namespace {

// False only when no pixel of the object falls on the display: an object 100 wide at x = -100 is
// off, at x = -99 its last column still counts. RunTransition then skips the effect but still
// completes the command.
bool OnDisplay(const TransitionRequest& r) {
    return !Intersect(Rect{r.x, r.y, r.width, r.height}, Bounds(Display.width, Display.height)).Empty();
}

// Takes no runEffect, since the picture covers the display from (0, 0) and the effect has
// something to show.
ErrorCode PrepareBGPic(TransitionRequest& r) {
    BGPic* pic = FindBGPic(r.id);
    if (!pic) return NotFoundError(kErrBGPicNotFound, r.id);
    if (!pic->bitmap) return kErrCannotLock;  // "Could not lock bitmap!"
    MarkLayersNotPending(pic);
    const BGPic* shown = DisplayedBGPic();
    // A transparent colour of -1 means none. Both the new and the displayed picture must be
    // without one, and this is tested before the resize so that a refusal leaves the window's size
    // alone.
    if (pic->transparentColour != -1 || (shown && shown->transparentColour != -1)) return kErrWrongUsage;
    // The resize has to come before RunTransition reads Display.width and Display.height as the
    // target size and takes its snapshot, so that old and new picture match in size.
    if (pic->width != Display.width || pic->height != Display.height)
        if (ErrorCode e = ResizeDisplayFor(*pic)) return e;
    // ownedNew is filled only if the picture has layers or sprites; otherwise newPicture borrows
    // the picture's own bitmap.
    r.newPicture = PictureWithScene(pic, &r.ownedNew);
    if (!r.newPicture) return kErrOutOfMemory;
    r.x = r.y = 0;
    r.width = pic->width;
    r.height = pic->height;
    return kOk;
}

ErrorCode PrepareBrush(TransitionRequest& r, bool* runEffect) {
    const Brush* b = FindBrush(r.id);
    if (!b) return NotFoundError(kErrBrushNotFound, r.id);
    if (!b->bitmap) return kErrCannotLock;
    r.newPicture = b->bitmap;
    r.mask = b->mask;
    r.alpha = b->alpha;
    r.width = b->width;
    r.height = b->height;
    // The size is stored first because resolving a position takes the object's width and height.
    r.x = ResolveX(r.x, r.width, 0);
    r.y = ResolveY(r.y, r.height, 0);
    *runEffect = OnDisplay(r);
    return kOk;
}

// The part (partX, partY, width, height as given) of a background picture
// to (x, y) as given: resolved as DisplayBGPicPart resolves them, the part
// copied from the picture or from its composition with its layers.
ErrorCode PrepareBGPicPart(TransitionRequest& r, bool* runEffect) {
    if (r.width <= 0 || r.height <= 0) return kErrSizeNotPositive;  // "Width/height values must be greater than 0!"
    BGPic* pic = FindBGPic(r.id);
    if (!pic) return NotFoundError(kErrBGPicNotFound, r.id);
    if (!pic->bitmap) return kErrCannotLock;
    const int32_t sx = ResolveX(r.partX, r.width, pic->width), sy = ResolveY(r.partY, r.height, pic->height);
    if (sx < 0 || sy < 0) return kErrNegativeCoords;                       // "Negative coordinates are not allowed here!"
    if (sx >= pic->width || sy >= pic->height) return kErrCoordsRange;  // "Specified coordinates are out of range!"
    // Cuts the part to the picture: 50 columns from sx = 300 in a picture 320 wide leave 20. The
    // checks above guarantee at least one pixel, so the allocation below never gets an empty size.
    const Rect part = Intersect(Rect{sx, sy, r.width, r.height}, Bounds(pic->width, pic->height));
    r.partX = sx;
    r.partY = sy;
    r.width = part.width;
    r.height = part.height;
    // Resolved with the cut size, not the requested one. A result of -1 takes the source
    // coordinate, separately for each axis: a part from (40, 30) sent to (-1, 10) lands at (40,
    // 10).
    int32_t dx = ResolveX(r.x, r.width, 0), dy = ResolveY(r.y, r.height, 0);
    if (dx == -1) dx = sx;
    if (dy == -1) dy = sy;
    r.x = dx;
    r.y = dy;

    // Stays set only if the picture has layers. CompleteBrushlike reads it later to decide whether
    // the new layer takes over ownedNew or refers to the picture by number.
    r.withLayers = r.withLayers && pic->layers;
    r.ownedNew.reset(AllocBitmap(r.width, r.height));
    if (!r.ownedNew) return kErrOutOfMemory;
    if (!(r.withLayers && ComposePicture(pic, sx, sy, r.width, r.height, r.ownedNew.get(), 0, 0)))
        BltBitMap(pic->bitmap, sx, sy, r.ownedNew.get(), 0, 0, r.width, r.height);
    r.newPicture = r.ownedNew.get();
    if (!r.withLayers && pic->mask) {
        // The part keeps the picture's transparent pixels.
        r.ownedMask.reset(AllocMask(r.width, r.height, true));
        if (!r.ownedMask) return kErrOutOfMemory;
        CopyMaskRect(pic->mask, sx, sy, r.ownedMask.get(), 0, 0, r.width, r.height, true);
        r.mask = r.ownedMask.get();
    }
    *runEffect = OnDisplay(r);
    return kOk;
}

ErrorCode PrepareTextObject(TransitionRequest& r, bool* runEffect) {
    const TextObject* t = FindTextObject(r.id);
    if (!t) return NotFoundError(kErrTextObjectNotFound, r.id);
    // Kept besides the pictures for the typewriter effect, which RunTransition allows for text
    // objects alone.
    r.textObject = t;
    r.newPicture = t->bitmap.get();
    r.mask = t->mask.get();
    r.alpha = t->alpha.get();
    r.width = t->width;
    r.height = t->height;
    r.x = ResolveX(r.x, r.width, 0);
    r.y = ResolveY(r.y, r.height, 0);
    *runEffect = OnDisplay(r);
    return kOk;
}

}  // namespace

ErrorCode PrepareByType(TransitionRequest& r, bool* runEffect) {
    *runEffect = true;
    switch (r.type) {
        case TransitionKind::BGPic: return PrepareBGPic(r);
        case TransitionKind::Brush: return PrepareBrush(r, runEffect);
        case TransitionKind::BGPicPart: return PrepareBGPicPart(r, runEffect);
        case TransitionKind::TextObject: return PrepareTextObject(r, runEffect);
        case TransitionKind::Layer:
        case TransitionKind::HideLayer:
        case TransitionKind::RemoveLayer:
        case TransitionKind::Undo: return PrepareLayer(r, runEffect);
    }
    // Reached only by a type value outside the enumerators above.
    return kErrWrongUsage;
}

}  // namespace kal
