// CROSSFADE (the old picture fades out over the new one), FADE and BLEND
// (the old or the new picture tinted towards a colour, then the new
// picture coming back out of it).
#include <algorithm>
#include <cstdlib>

#include "imaging/blit.h"
#include "imaging/transform/color_ops.h"
#include "scene/fx_effects.h"
#include "scene/fx_frame.h"
#include "scene/fx_pixels.h"
#include "scene/fx_routines.h"
#include "scene/fx_step.h"
#include "scene/transition_request.h"

namespace kal::fx {

namespace {

// Steps of the level per frame: 40, 80, 10 for the speed constants; a
// positive speed itself up to `most`; zero or another negative value 40.
int32_t LevelStep(int32_t speed, int32_t most) {
    if (speed == kNormalSpeed) return 40;
    if (speed == kFastSpeed) return 80;
    if (speed == kSlowSpeed) return 10;
    return speed > 0 ? std::min(speed, most) : 40;
}

// Draws src onto work through the request's mask or alpha channel.
void Through(const TransitionRequest& r, const Bitmap* src, Bitmap* work) {
    if (r.alpha) BltAlphaBitmap(src, 0, 0, work, 0, 0, r.width, r.height, r.alpha);
    else if (r.mask) BltMask(src, 0, 0, work, 0, 0, r.width, r.height, r.mask);
    else BltBitMap(src, 0, 0, work, 0, 0, r.width, r.height);
}

}  // namespace

ErrorCode RunCrossFade(TransitionRequest& r) {
    const int32_t w = r.width, h = r.height, step = LevelStep(r.speed, 120);
    BitmapHandle work(AllocBitmap(w, h));
    if (!work) return kErrOutOfMemory;
    const int32_t ox = r.x - r.oldX, oy = r.y - r.oldY;
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        // The old picture at opacity d over the new one: d falls to 0.
        const int32_t d = std::max(0, 255 - (k + 1) * step);
        if (d == 0) {
            f.AllNew();
            return true;
        }
        const uint32_t m = static_cast<uint32_t>(255 - d);
        for (int32_t y = 0; y < h; ++y) {
            const uint32_t* o = RowOf(r.oldPicture, y + oy) + ox;
            const uint32_t* n = RowOf(r.newPicture, y);
            uint32_t* out = RowOf(work.get(), y);
            for (int32_t x = 0; x < w; ++x) out[x] = Mix(o[x], n[x], m);
        }
        f.Copy(work.get(), 0, 0, 0, 0, w, h);
        return false;
    });
}

ErrorCode RunFade(TransitionRequest& r) {
    const int32_t w = r.width, h = r.height, step = LevelStep(r.speed, 255);
    const uint32_t colour = r.parameter == kRandomParameter ? static_cast<uint32_t>(std::rand()) & 0xFFFFFF
                                                            : static_cast<uint32_t>(r.parameter) & 0xFFFFFF;
    BitmapHandle work(AllocBitmap(w, h)), tinted(AllocBitmap(w, h));
    if (!work || !tinted) return kErrOutOfMemory;
    const int32_t ox = r.x - r.oldX, oy = r.y - r.oldY;
    const int32_t rising = FramesFor(255, step);
    // FADE tints the old picture into the colour, BLEND the new one.
    const bool fadeOld = r.effect == Fade;
    ErrorCode error = kOk;
    ErrorCode e = RunFrames(r, [&](FxFrame& f, int32_t k) {
        const bool up = k < rising;
        const int32_t level = up ? std::min((k + 1) * step, 255) : std::max(255 - (k - rising + 1) * step, 0);
        if (up && fadeOld) BltBitMap(r.oldPicture, ox, oy, tinted.get(), 0, 0, w, h);
        else BltBitMap(r.newPicture, 0, 0, tinted.get(), 0, 0, w, h);
        error = TintBitmap(tinted.get(), 0, 0, w, h, colour, level);
        if (!r.mask && !r.alpha) {
            // An opaque picture covers its whole rectangle.
            f.Copy(tinted.get(), 0, 0, 0, 0, w, h);
        } else {
            // Old tinted: through the object's shape, as the object fades away.
            BltBitMap(r.oldPicture, ox, oy, work.get(), 0, 0, w, h);
            Through(r, tinted.get(), work.get());
            f.Copy(work.get(), 0, 0, 0, 0, w, h);
        }
        return error != kOk || (!up && level == 0);
    });
    return error ? error : e;
}

}  // namespace kal::fx
