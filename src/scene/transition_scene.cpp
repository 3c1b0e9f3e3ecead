#include "scene/transition_scene.h"

#include <algorithm>
#include <cstdio>

#include "display/display.h"
#include "display/display_window.h"
#include "imaging/blit.h"
#include "imaging/draw_target.h"
#include "pictures/bgpic.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_state.h"
#include "platform/platform_state.h"
#include "runtime/error_state.h"

namespace kal {

BitmapHandle SnapshotOfDisplay(const Rect& r) {
    BitmapHandle snap(AllocBitmap(r.width, r.height));
    if (!snap) return snap;
    FillRect(snap.get(), 0, 0, r.width, r.height, 0);
    Rect on = Intersect(r, Bounds(Display.width, Display.height));
    if (on.Empty()) return snap;
    // With layers the window shows the composition; without them the
    // display background is what it shows (sprites aside).
    BGPic* shown = DisplayedBGPic();
    if (!(LayersEnabled() && shown &&
          ComposePicture(shown, on.x, on.y, on.width, on.height, snap.get(), on.x - r.x, on.y - r.y)))
        BltBitMap(DisplayBackground(), on.x, on.y, snap.get(), on.x - r.x, on.y - r.y, on.width, on.height);
    return snap;
}

const Bitmap* PictureWithScene(BGPic* pic, BitmapHandle* composed) {
    if (!pic->layers && !pic->sprites) return pic->bitmap;
    composed->reset(AllocBitmap(pic->width, pic->height));
    if (!*composed) return nullptr;
    if (!ComposePicture(pic, 0, 0, pic->width, pic->height, composed->get(), 0, 0))
        BltBitMap(pic->bitmap, 0, 0, composed->get(), 0, 0, pic->width, pic->height);
    return composed->get();
}

ErrorCode ResizeDisplayFor(const BGPic& pic) {
    const int32_t w = pic.width, h = pic.height;
    // Any size from 1x1 opens, framed or not; only what window systems
    // cannot show is refused, as when the display opens.
    if (w > kMaximumDisplaySize || h > kMaximumDisplaySize) {
        char text[64];
        std::snprintf(text, sizeof text, "%dx%d", w, h);
        SetErrorArgText(text);
        return kErrDisplaySize;  // "Unable to change display size to %s !"
    }
    BitmapHandle fresh(AllocBitmap(w, h));
    if (!fresh) return kErrOutOfMemory;
    FillRect(fresh.get(), 0, 0, w, h, 0);
    if (Bitmap* old = DisplayBackground())
        BltBitMap(old, 0, 0, fresh.get(), 0, 0, std::min(w, old->width), std::min(h, old->height));
    ResizeWindowCentred(w, h);
    FreeBitmap(Display.background);
    Display.background = fresh.release();
    Display.width = w;
    Display.height = h;
    PresentBitmap(Display.background, 0, 0, 0, 0, w, h);
    return kOk;
}

}  // namespace kal
