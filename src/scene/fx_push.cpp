// Whole pictures that move: PUSH (the new picture pushes the old one
// out), the gates (the old picture opens at its centre line, or the new
// one closes over it) and the strange pushes (alternate lines from both
// sides).
#include <algorithm>

#include "scene/fx_draw.h"
#include "scene/fx_effects.h"
#include "scene/fx_routines.h"
#include "scene/fx_step.h"
#include "scene/transition_request.h"

namespace kal::fx {

ErrorCode RunPush(TransitionRequest& r) {
    const bool alongX = r.effect == PushLeft || r.effect == PushRight;
    // PUSHLEFT and PUSHTOP bring the new picture in from the start edge.
    const bool fromStart = r.effect == PushLeft || r.effect == PushTop;
    const int32_t size = alongX ? r.width : r.height, across = alongX ? r.height : r.width;
    const int32_t step = EffectStep(r.speed, size, 40, 10, 100);
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t o = std::min((k + 1) * step, size);
        if (fromStart) {
            NewLines(f, alongX, size - o, 0, o, across);
            OldLines(f, alongX, 0, o, size - o, across);
        } else {
            NewLines(f, alongX, 0, size - o, o, across);
            OldLines(f, alongX, o, 0, size - o, across);
        }
        return o >= size;
    });
}

ErrorCode RunGate(TransitionRequest& r) {
    const bool alongX = r.effect == VOpenGate || r.effect == VCloseGate;  // the halves move left and right
    const bool opening = r.effect == HOpenGate || r.effect == VOpenGate;
    const int32_t size = alongX ? r.width : r.height, across = alongX ? r.height : r.width;
    const int32_t half = size / 2, rest = size - half;
    const int32_t step = EffectStep(r.speed, size, 80, 30, 200);
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        if (opening) {
            // The old halves move apart by o; the new picture shows between.
            const int32_t o = std::min((k + 1) * step, rest);
            OldLines(f, alongX, o, 0, half - o, across);
            NewBand(f, alongX, std::max(0, half - o), std::min(size, half + o), 0, across);
            OldLines(f, alongX, half, half + o, rest - o, across);
            return o >= rest;
        }
        // The new halves are still `gap` away from their places.
        const int32_t gap = std::max(0, rest - (k + 1) * step);
        NewLines(f, alongX, gap, 0, half - gap, across);
        NewLines(f, alongX, half, half + gap, rest - gap, across);
        return gap == 0;
    });
}

ErrorCode RunStrangePush(TransitionRequest& r) {
    const int32_t w = r.width, h = r.height;
    if (r.effect == HStrangePush) {
        // Even rows come in from the left, odd rows from the right.
        const int32_t step = (EffectStep(r.speed, w, 60, 120, 30) + 1) & ~1;
        return RunFrames(r, [&](FxFrame& f, int32_t k) {
            const int32_t o = std::min((k + 1) * step, w);
            for (int32_t y = 0; y < h; ++y) {
                if (y % 2 == 0) f.NewFrom(w - o, y, 0, y, o, 1);
                else f.NewFrom(0, y, w - o, y, o, 1);
            }
            return o >= w;
        });
    }
    // The even rows come down from above, the odd rows up from below; with
    // an even step each keeps to the screen rows it covered.
    const int32_t step = (EffectStep(r.speed, h, 60, 120, 30) + 1) & ~1;
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t o = std::min((k + 1) * step, h);
        for (int32_t s = 0; s < o; ++s)
            if ((s + h - o) % 2 == 0) f.NewFrom(0, s + h - o, 0, s, w, 1);
        for (int32_t s = h - o; s < h; ++s)
            if ((s - h + o) % 2 == 1) f.NewFrom(0, s - h + o, 0, s, w, 1);
        return o >= h;
    });
}

}  // namespace kal::fx
