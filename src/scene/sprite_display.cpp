// Showing, moving, re-framing and removing sprites on the displayed picture.
#include <algorithm>
#include <cstring>
#include <new>

#include "display/display.h"
#include "imaging/position.h"
#include "pictures/bgpic.h"
#include "pictures/draw_target_state.h"
#include "runtime/error_state.h"
#include "scene/sprite.h"
#include "scene/sprite_checks.h"
#include "scene/sprite_compose.h"
#include "scene/sprite_ops.h"

namespace kal {

namespace {

// The smallest rectangle holding both (in the 32-bit plane).
Rect BoundingBox(const Rect& a, const Rect& b) {
    // Boxes of width 10 at x 0 and x 5 give the edges 0 and 15. The edges are held in 64 bits,
    // since x plus width can go beyond 32.
    const int64_t x0 = std::min<int64_t>(a.x, b.x), y0 = std::min<int64_t>(a.y, b.y);
    const int64_t x1 = std::max(a.Right(), b.Right()), y1 = std::max(a.Bottom(), b.Bottom());
    return rect_detail::FromEdges(x0, y0, x1, y1);
}

// A copy of the target picture's clip region as it is now.
bool CopyClipRegion(SpriteClip* out) {
    // Returns false only if the mask for the shape cannot be allocated. With no clip region the
    // result is left as it was passed in.
    const BGPic* target = TargetPicture();
    const ClipRegionView* clip = target ? target->clipRegion : nullptr;
    if (!clip) return true;
    out->active = true;
    out->source = clip;
    out->rect = Rect{clip->x, clip->y, clip->width, clip->height};
    if (!clip->shape) return true;
    const Mask* shape = clip->shape;
    out->shape.reset(AllocMask(shape->width, shape->height, false));
    if (!out->shape) return false;
    // Copies whole rows including their padding, which requires the new mask to have the same
    // bytesPerRow as the shape.
    std::memcpy(out->shape->data, shape->data, static_cast<size_t>(shape->bytesPerRow) * shape->height);
    // Only the part the shape covers counts.
    out->rect.width = std::min(out->rect.width, shape->width);
    // DrawShaped reads the shape without a range check and depends on this cut: a region 100 high
    // with a shape 60 high is drawn 60 high.
    out->rect.height = std::min(out->rect.height, shape->height);
    return true;
}

ErrorCode ShowNewInstance(BGPic* pic, Sprite* s, int32_t x, int32_t y, int32_t frame) {
    std::unique_ptr<SpriteInstance> inst(new (std::nothrow) SpriteInstance);
    if (!inst || !CopyClipRegion(&inst->clip)) return kErrOutOfMemory;
    inst->id = s->id;
    inst->x = x;
    inst->y = y;
    inst->width = s->Width();
    inst->height = s->Height();
    inst->frame = frame ? frame : 1;
    inst->sprite = s;
    UpdateInstanceFrame(*inst);
    const Rect r = inst->Bounds();
    SpriteList* list = SpritesOf(pic);
    try {
        if (!list) {
            list = new SpriteList;
            pic->sprites = list;
        }
        // Appended at the end, so the new instance is drawn over those shown earlier.
        list->instances.push_back(std::move(inst));
    } catch (const std::bad_alloc&) {
        // Takes a list made just above off again. Other code expects a list that exists to hold at
        // least one instance; RemoveSprites reads its front without asking.
        if (list && list->instances.empty()) DropSpriteInstances(pic);
        return kErrOutOfMemory;
    }
    RefreshSpriteArea(pic, r);
    return kOk;
}

// Checks shared by the commands that take sprites off.
ErrorCode RemovalState(BGPic** pic) {
    if (ErrorCode e = CheckSpriteState()) return e;
    *pic = DisplayedBGPic();
    return *pic ? kOk : kErrCannotLock;
}

}  // namespace

ErrorCode DisplaySpriteAt(int32_t id, int32_t x, int32_t y, int32_t frame) {
    if (ErrorCode e = CheckSpriteState()) return e;
    Sprite* s = FindSprite(id);
    if (!s) return NotFoundError(kErrSpriteNotFound, id);
    const int32_t count = s->FrameCount();
    if (frame < 0 || frame > count) return kErrAnimFrameRange;  // "Specified animation frame is out of range!"
    BGPic* pic = DisplayedBGPic();
    // The test for 0 frames also protects the modulo further down.
    if (!pic || count == 0) return kErrCannotLock;
    x = ResolveX(x, s->Width(), 0);
    y = ResolveY(y, s->Height(), 0);
    SpriteInstance* inst = FindSpriteInstance(pic, id);
    if (!inst) return ShowNewInstance(pic, s, x, y, frame);

    // Frame 0 steps on and wraps round: with 4 frames, 3 gives 3 % 4 + 1 = 4, and 4 gives 4 % 4 +
    // 1 = 1.
    const int32_t next = frame ? frame : inst->frame % count + 1;
    // Nothing visible would change, so no redraw. A sprite with a single frame ends here if it is
    // not moved, as 1 % 1 + 1 is 1 again.
    if (next == inst->frame && x == inst->x && y == inst->y) return kOk;
    const Rect before = inst->Bounds();
    inst->x = x;
    inst->y = y;
    inst->frame = next;
    UpdateInstanceFrame(*inst);
    const Rect after = inst->Bounds();
    // If the old and new places overlap, one redraw of the box around both avoids composing the
    // common part twice. If they are apart, two redraws leave out the space between them.
    if (!Intersect(before, after).Empty()) {
        RefreshSpriteArea(pic, BoundingBox(before, after));
    } else {
        RefreshSpriteArea(pic, before);
        RefreshSpriteArea(pic, after);
    }
    return kOk;
}

ErrorCode RemoveSprite(int32_t id) {
    BGPic* pic = nullptr;
    if (ErrorCode e = RemovalState(&pic)) return e;
    if (!FindSprite(id)) return NotFoundError(kErrSpriteNotFound, id);
    if (!FindSpriteInstance(pic, id)) return NotFoundError(kErrSpriteNotOnScreen, id);
    RemoveSpriteInstance(pic, id, true);
    return kOk;
}

ErrorCode RemoveSprites(bool keep) {
    BGPic* pic = nullptr;
    if (ErrorCode e = RemovalState(&pic)) return e;
    // No sprites on the picture counts as success, while RemoveSprite reports an error for a
    // sprite that is not shown.
    if (!SpritesOf(pic)) return kOk;
    if (keep) {
        // The picture as it looks, sprites included, becomes the background.
        if (Bitmap* bg = DisplayBackground()) ComposeWithSprites(pic, Bounds(pic->width, pic->height), bg, 0, 0);
        // Dropped without a refresh, because the picture is meant to look the same afterwards.
        DropSpriteInstances(pic);
        return kOk;
    }
    while (SpriteList* list = SpritesOf(pic)) RemoveSpriteInstance(pic, list->instances.front()->id, true);
    return kOk;
}

}  // namespace kal
