/*
 * Finds the bitmap that drawing can go into directly, together with the clip rectangle and mask to
 * keep to. Callers get a DirectTarget from BitmapTarget, draw, then pass it to ShowChanged, which
 * matters only for the display's background.
 */
#include "draw/direct_target.h"

#include "imaging/blit.h"
#include "imaging/draw_target.h"
#include "pictures/draw_target_state.h"
#include "display/display.h"

namespace kal {

Rect TargetClipRect() {
    TargetPictureView t;
    if (!GetTargetPicture(&t)) return Rect{};
    if (t.clip) return Rect{t.clip->x, t.clip->y, t.clip->width, t.clip->height};
    return Rect{0, 0, t.width, t.height};
}

const ClipRegionView* TargetClipRegion() {
    TargetPictureView t;
    return GetTargetPicture(&t) ? t.clip : nullptr;
}

bool BitmapTarget(DirectTarget* out) {
    DirectTarget t;
    const int32_t state = RenderState();
    if (state == kRenderSelectBrush) {
        t.bitmap = RenderTargetBitmap();
    } else if (state == kRenderDisplay && !LayersEnabled() && DisplayIsOpen()) {
        t.bitmap = DisplayBackground();
        t.display = true;
    }
    // On refusal *out is left untouched; a bitmap qualifies only with pixels present at four bytes
    // each.
    if (!t.bitmap || !t.bitmap->pixels || t.bitmap->bytesPerPixel != 4) return false;
    t.clip = Intersect(TargetClipRect(), Rect{0, 0, t.bitmap->width, t.bitmap->height});
    // The mask keeps the region's corner as its origin, even where the clip was cut further to the
    // bitmap.
    if (const ClipRegionView* c = TargetClipRegion(); c && c->shape) {
        t.clipShape = c->shape;
        t.clipShapeX = c->x;
        t.clipShapeY = c->y;
    }
    *out = t;
    return true;
}

void ShowChanged(const DirectTarget& t, const Rect& changed) {
    if (!t.display) return;
    const Rect r = Intersect(changed, t.clip);
    if (!r.Empty()) BltBitMap(t.bitmap, r.x, r.y, nullptr, r.x, r.y, r.width, r.height);
}

}  // namespace kal
