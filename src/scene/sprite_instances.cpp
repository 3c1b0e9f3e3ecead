// Sprite instances on a picture: the list, taking instances off, and
// drawing them into a composition.
#include <algorithm>

#include "imaging/blend_pixel.h"
#include "imaging/blit.h"
#include "pictures/bgpic.h"
#include "scene/sprite.h"
#include "scene/sprite_compose.h"

namespace kal {

namespace {

// An instance cut to a shaped clip region: pixel by pixel, where the
// shape's bit is set and the frame's own mask or alpha lets it through.
void DrawShaped(const SpriteInstance& inst, const Rect& r, Bitmap* dst) {
    // Expects r to be cut to the instance, the clip rectangle and the frame's records already, as
    // DrawInstance does; the rows and bits below are read without further checks.
    const Mask& shape = *inst.clip.shape;
    for (int32_t j = 0; j < r.height; ++j) {
        const int32_t y = r.y + j, sy = y - inst.y;
        const uint32_t* src = BitmapRow(*inst.bitmap, sy);
        uint32_t* out = BitmapRow(*dst, y);
        for (int32_t i = 0; i < r.width; ++i) {
            // Three coordinate systems meet here. For x = 110, an instance at 100 and a clip
            // rectangle at 105, the source column is 10 and the shape column is 5.
            const int32_t x = r.x + i, sx = x - inst.x;
            if (!MaskBit(shape, x - inst.clip.rect.x, y - inst.clip.rect.y)) continue;
            if (inst.alpha) {
                // The alpha channel has one byte per pixel: 255 copies the source pixel, 0 leaves
                // the target, values between blend the two.
                const int32_t a = inst.alpha->data[static_cast<int64_t>(sy) * inst.alpha->bytesPerRow + sx];
                if (a == 255) out[x] = src[sx];
                else if (a) out[x] = BlendPixel(out[x], src[sx], a);
            } else if (!inst.mask || MaskBit(*inst.mask, sx, sy)) {
                out[x] = src[sx];
            }
        }
    }
}

void DrawInstance(const SpriteInstance& inst, const Rect& area, Bitmap* dst) {
    // The bitmap is null when UpdateInstanceFrame found no frame with the instance's number.
    if (!inst.bitmap) return;
    Rect r = Intersect(Intersect(inst.Bounds(), area), Bounds(dst->width, dst->height));
    if (inst.clip.active) r = Intersect(r, inst.clip.rect);
    // The frame's records may be smaller than the size shown (never, but
    // nothing outside them is read).
    r = Intersect(r, Rect{inst.x, inst.y, inst.bitmap->width, inst.bitmap->height});
    if (inst.mask) r = Intersect(r, Rect{inst.x, inst.y, inst.mask->width, inst.mask->height});
    if (inst.alpha) r = Intersect(r, Rect{inst.x, inst.y, inst.alpha->width, inst.alpha->height});
    if (r.Empty()) return;
    if (inst.clip.shape) {
        DrawShaped(inst, r, dst);
        return;
    }
    // Where the cut begins within the frame: an instance at x = -10 starts at r.x = 0 and is read
    // from column 10.
    const int32_t sx = r.x - inst.x, sy = r.y - inst.y;
    if (inst.mask) BltMask(inst.bitmap, sx, sy, dst, r.x, r.y, r.width, r.height, inst.mask);
    else if (inst.alpha) BltAlphaBitmap(inst.bitmap, sx, sy, dst, r.x, r.y, r.width, r.height, inst.alpha);
    else BltBitMap(inst.bitmap, sx, sy, dst, r.x, r.y, r.width, r.height);
}

}  // namespace

// Null both for no picture and for a picture without sprites, so callers need a single test.
SpriteList* SpritesOf(const BGPic* pic) { return pic ? static_cast<SpriteList*>(pic->sprites) : nullptr; }

SpriteInstance* FindSpriteInstance(const BGPic* pic, int32_t id) {
    SpriteList* list = SpritesOf(pic);
    if (!list) return nullptr;
    for (auto& inst : list->instances)
        if (inst->id == id) return inst.get();
    return nullptr;
}

// The three pointers are borrowed from the sprite's frames, so this must run again after
// inst.frame changes, and the frames must outlive the instance. Frame numbers start at 1: frame 3
// is index 2. A number out of range leaves the pointers null.
void UpdateInstanceFrame(SpriteInstance& inst) {
    inst.bitmap = nullptr;
    inst.mask = nullptr;
    inst.alpha = nullptr;
    const Sprite* s = inst.sprite;
    if (!s || inst.frame < 1 || inst.frame > s->FrameCount()) return;
    const SpriteFrame& f = s->frames->frames[static_cast<size_t>(inst.frame - 1)];
    inst.bitmap = f.bitmap.get();
    inst.mask = f.mask.get();
    inst.alpha = f.alpha.get();
}

void RemoveSpriteInstance(BGPic* pic, int32_t id, bool refresh) {
    SpriteList* list = SpritesOf(pic);
    if (!list) return;
    auto it = std::find_if(list->instances.begin(), list->instances.end(),
                           [id](const auto& inst) { return inst->id == id; });
    if (it == list->instances.end()) return;
    // Taken before the erase, which destroys the instance.
    const Rect r = (*it)->Bounds();
    list->instances.erase(it);
    // An empty list is not kept: the loop in RemoveSprites ends when SpritesOf returns null.
    if (list->instances.empty()) {
        delete list;
        pic->sprites = nullptr;
    }
    // Redrawn after the instance has left the list, or the composition would paint it again.
    if (refresh) RefreshSpriteArea(pic, r);
}

// Takes all instances off without redrawing; what is shown is left to the caller.
void DropSpriteInstances(BGPic* pic) {
    if (!pic) return;
    delete SpritesOf(pic);
    pic->sprites = nullptr;
}

// Compares bounding rectangles, so a transparent part of a sprite counts as a meeting too.
bool SpriteInstancesMeet(const BGPic* pic, const Rect& r) {
    SpriteList* list = SpritesOf(pic);
    if (!list) return false;
    for (const auto& inst : list->instances)
        if (!Intersect(inst->Bounds(), r).Empty()) return true;
    return false;
}

void DrawSpriteInstances(const BGPic* pic, const Rect& area, Bitmap* dst) {
    SpriteList* list = SpritesOf(pic);
    if (!list || !dst) return;
    // List order is drawing order, so later instances cover earlier ones.
    for (const auto& inst : list->instances) DrawInstance(*inst, area, dst);
}

}  // namespace kal
