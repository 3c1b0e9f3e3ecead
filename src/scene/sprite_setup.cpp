// What the sprite library installs when it opens: sprites in the
// composition, the frames ConvertToBrush and GetBrushLink copy, sprites
// losing a freed clip region, and GetAttribute's answers for sprites.
#include "commands/object_attributes.h"
#include "draw/clip_regions.h"
#include "pictures/brush_ops.h"
#include "pictures/draw_target_state.h"
#include "runtime/error_state.h"
#include "scene/collision.h"
#include "scene/object_type.h"
#include "scene/sprite.h"
#include "scene/sprite_attributes.h"
#include "scene/sprite_compose.h"

namespace kal {

namespace {

ErrorCode FindSpriteFrame(int32_t id, int32_t frame, FrameGraphics* out) {
    const Sprite* s = FindSprite(id);
    if (!s) return NotFoundError(kErrSpriteNotFound, id);
    if (frame < 1 || frame > s->FrameCount()) return kErrAnimFrameRange;
    const SpriteFrame& f = s->frames->frames[static_cast<size_t>(frame - 1)];
    *out = {f.bitmap.get(), f.mask.get(), f.alpha.get(), s->transparentColour};
    return kOk;
}

// Collision(#SPRITE, ...): where the sprite is shown on the displayed
// picture, with its current frame's mask or alpha channel.
ErrorCode FindShownSpriteShape(int32_t id, CollisionShape* out) {
    if (!FindSprite(id)) return NotFoundError(kErrSpriteNotFound, id);
    const SpriteInstance* inst = FindSpriteInstance(DisplayedBGPic(), id);
    if (!inst) return NotFoundError(kErrSpriteNotOnScreen, id);
    *out = CollisionShape{inst->Bounds(), inst->mask, inst->alpha};
    return kOk;
}

}  // namespace

void SetUpSprites() {
    InstallSpriteComposition();
    SetFrameGraphicsFinder(32, FindSpriteFrame);
    SetSpriteShapeFinder(FindShownSpriteShape);
    SetClipRegionFreedHook(DropFreedClipRegion);
    SetAttributeHandler(ToNumber(ObjectType::Sprite), SpriteAttributeHandler);
}

}  // namespace kal
