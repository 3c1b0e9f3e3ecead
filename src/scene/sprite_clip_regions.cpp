// Sprites keep a copy of the clip region active at their first show; when
// that region is freed they lose it and show whole again.
#include "pictures/bgpic.h"
#include "pictures/draw_target_state.h"
#include "scene/dirty_region.h"
#include "scene/sprite.h"
#include "scene/sprite_compose.h"

namespace kal {

void DropFreedClipRegion(const ClipRegionView* region) {
    BGPic* pic = DisplayedBGPic();
    SpriteList* list = SpritesOf(pic);
    if (!list || !region) return;
    // Sprites shown with the region are drawn again together: overlapping
    // ones once, far apart ones each on its own.
    DirtyRegion dirty;
    for (auto& inst : list->instances) {
        if (!inst->clip.active || inst->clip.source != region) continue;
        inst->clip = SpriteClip{};
        dirty.Add(inst->Bounds(), pic->width, pic->height);
    }
    for (const Rect& r : dirty.Rects()) RefreshSpriteArea(pic, r);
}

}  // namespace kal
