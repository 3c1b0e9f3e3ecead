// RECT and RECTBACK: a rectangle of the new picture grows from a point of
// the picture, or the old picture shrinks into a rectangle that moves
// towards the opposite side. Each frame draws only the bands between the
// previous and the new rectangle.
#include <algorithm>

#include "scene/fx_draw.h"
#include "scene/fx_effects.h"
#include "scene/fx_routines.h"
#include "scene/fx_step.h"
#include "scene/transition_request.h"

namespace kal::fx {

ErrorCode RunRect(TransitionRequest& r) {
    const int32_t w = r.width, h = r.height, longer = std::max(w, h);
    const int32_t step = EffectStep(r.speed, longer, 70, 30, 200);
    const Anchor anchor = kNineAnchors[r.effect - RectCenter];
    Rect shown;
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t size = std::min((k + 1) * step, longer);
        const Rect next = Anchored(ProportionalRect(w, h, size), anchor, w, h);
        ForEachBandBetween(next, shown, [&](const Rect& band) { NewRect(f, band); });
        shown = next;
        return size >= longer;
    });
}

ErrorCode RunRectBack(TransitionRequest& r) {
    const int32_t w = r.width, h = r.height, longer = std::max(w, h);
    const int32_t step = EffectStep(r.speed, longer, 70, 30, 200);
    const Anchor named = kNineAnchors[r.effect - RectBackCenter];
    const Anchor anchor{Opposite(named.x), Opposite(named.y)};
    Rect old = Bounds(w, h);  // what still shows the old picture
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t size = longer - (k + 1) * step;
        const Rect next = Anchored(ProportionalRect(w, h, size), anchor, w, h);
        ForEachBandBetween(old, next, [&](const Rect& band) { NewRect(f, band); });
        old = next;
        return size <= 0;
    });
}

}  // namespace kal::fx
