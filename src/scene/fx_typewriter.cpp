// TYPEWRITER (113, text objects only): the characters of the text object
// appear one by one, each drawn onto the old picture through its own mask,
// with a pause of speed x 20 milliseconds after each. Removing the object
// takes them away from the last to the first.
#include "imaging/blit.h"
#include "scene/fx_effects.h"
#include "scene/fx_frame.h"
#include "scene/fx_routines.h"
#include "scene/transition_request.h"
#include "text/text_objects.h"

namespace kal::fx {

namespace {

int32_t PauseMs(int32_t speed) {
    if (speed == kNormalSpeed) return 5 * 20;
    if (speed == kFastSpeed) return 2 * 20;
    if (speed == kSlowSpeed) return 15 * 20;
    return speed > 0 ? speed * 20 : 0;
}

// The object (or one character cell, with its own picture) drawn onto work.
void Onto(const Bitmap* bitmap, const Mask* mask, const AlphaChannel* alpha, Bitmap* work, int32_t x, int32_t y) {
    if (alpha) BltAlphaBitmap(bitmap, 0, 0, work, x, y, bitmap->width, bitmap->height, alpha);
    else if (mask) BltMask(bitmap, 0, 0, work, x, y, bitmap->width, bitmap->height, mask);
    else BltBitMap(bitmap, 0, 0, work, x, y, bitmap->width, bitmap->height);
}

// The old picture back in the shape of the character (its whole cell
// without a mask); the cell's mask lies over the cell, not the old picture.
void RestoreShape(const Bitmap* old, int32_t ox, int32_t oy, const CharacterCell& cell, Bitmap* work) {
    const Rect area = Intersect(Rect{cell.x, cell.y, cell.width, cell.height}, Bounds(work->width, work->height));
    for (int32_t y = area.y; y < area.y + area.height; ++y)
        for (int32_t x = area.x; x < area.x + area.width; ++x) {
            const int32_t i = x - cell.x, j = y - cell.y;
            if (cell.mask && (i >= cell.mask->width || j >= cell.mask->height || !MaskBit(*cell.mask, i, j))) continue;
            const int32_t sx = ox + x, sy = oy + y;
            if (sx < 0 || sy < 0 || sx >= old->width || sy >= old->height) continue;
            BitmapRow(*work, y)[x] = BitmapRow(*old, sy)[sx];
        }
}

}  // namespace

ErrorCode RunTypewriter(TransitionRequest& r) {
    const TextObject* text = r.textObject;
    if (!text) return kErrWrongUsage;
    const int32_t w = r.width, h = r.height;
    BitmapHandle work(AllocBitmap(w, h));
    if (!work) return kErrOutOfMemory;
    const int32_t ox = r.x - r.oldX, oy = r.y - r.oldY;
    BltBitMap(r.oldPicture, ox, oy, work.get(), 0, 0, w, h);
    if (r.reverse) Onto(r.newPicture, r.mask, r.alpha, work.get(), 0, 0);
    const int32_t cells = static_cast<int32_t>(text->cells.size());
    return RunFrames(
        r,
        [&](FxFrame& f, int32_t k) {
            if (k >= cells) {
                // The last character is gone: the old picture whole.
                if (r.reverse) f.Old(0, 0, w, h);
                else f.AllNew();
                return true;
            }
            const CharacterCell& cell = text->cells[static_cast<size_t>(r.reverse ? cells - 1 - k : k)];
            if (cell.bitmap) {
                if (!r.reverse) {
                    Onto(cell.bitmap.get(), cell.mask.get(), nullptr, work.get(), cell.x, cell.y);
                } else {
                    RestoreShape(r.oldPicture, ox, oy, cell, work.get());
                }
                f.Copy(work.get(), cell.x, cell.y, cell.x, cell.y, cell.width, cell.height);
            }
            return false;
        },
        PauseMs(r.speed));
}

}  // namespace kal::fx
