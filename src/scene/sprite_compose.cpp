/*
 * Links sprites to the picture composition. Areas are recomposed through RefreshRect and
 * ComposeInto, and the compositor that InstallSpriteComposition sets draws the instances on top,
 * unless the noSprites option leaves them out.
 */
#include "scene/sprite_compose.h"

#include "imaging/draw_target.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_state.h"
#include "scene/compose.h"
#include "scene/sprite.h"

namespace kal {

namespace {

void DrawSprites(BGPic* pic, const Rect& area, Bitmap* dst) { DrawSpriteInstances(pic, area, dst); }

// The draw dispatcher keeps sprites on top where a drawing meets one.
bool HookSpritesIntersect(int32_t x, int32_t y, int32_t w, int32_t h) {
    return SpriteInstancesMeet(TargetPicture(), Rect{x, y, w, h});
}

}  // namespace

void RefreshSpriteArea(BGPic* pic, const Rect& r) {
    if (pic && !r.Empty()) RefreshRect(pic, r);
}

void ComposeBelowSprites(BGPic* pic, const Rect& r, Bitmap* dst, int32_t dx, int32_t dy) {
    RedrawOptions o;
    o.noSprites = true;
    ComposeInto(pic, r, dst, dx, dy, o);
}

void ComposeWithSprites(BGPic* pic, const Rect& r, Bitmap* dst, int32_t dx, int32_t dy) {
    ComposeInto(pic, r, dst, dx, dy);
}

void InstallSpriteComposition() {
    const SpriteCompositor compositor{DrawSprites};
    SetSpriteCompositor(&compositor);
    // Each set is read, changed in one field and written back whole, so that links set by others
    // stay in place; the picture links below are handled the same way.
    SceneHooks hooks = CurrentSceneHooks();
    hooks.spritesIntersect = HookSpritesIntersect;
    SetSceneHooks(&hooks);
    PictureSceneLinks links = CurrentPictureSceneLinks();
    links.dropSprites = DropSpriteInstances;
    SetPictureSceneLinks(&links);
}

}  // namespace kal
