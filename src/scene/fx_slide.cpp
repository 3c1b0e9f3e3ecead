// Whole pictures that slide: SLIDE (the old picture slides out over a
// colour, then the new one slides in) and CARD (the new picture turns over
// the old one like a card).
#include <algorithm>

#include "scene/fx_draw.h"
#include "scene/fx_effects.h"
#include "scene/fx_routines.h"
#include "scene/fx_step.h"
#include "scene/transition_request.h"

namespace kal::fx {

namespace {

int32_t SlideStep(const TransitionRequest& r, int32_t size) {
    return ClampStep(EffectStep(r.speed, size, 60, 120, 30), 1, 30);
}

}  // namespace

ErrorCode RunSlide(TransitionRequest& r) {
    const bool alongX = r.effect == SlideLeft || r.effect == SlideRight;
    // SLIDELEFT and SLIDETOP push the old picture towards the far edge;
    // the new one comes back in from there.
    const bool towardsEnd = r.effect == SlideLeft || r.effect == SlideTop;
    const int32_t size = alongX ? r.width : r.height, across = alongX ? r.height : r.width;
    const int32_t step = SlideStep(r, size), phase = FramesFor(size, step);
    const uint32_t colour = r.parameter == kRandomParameter ? 0 : static_cast<uint32_t>(r.parameter) & 0xFFFFFF;
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t j = k < phase ? k : k - phase;
        const int32_t o = std::min((j + 1) * step, size);
        if (k < phase) {
            if (towardsEnd) {
                OldLines(f, alongX, 0, o, size - o, across);
                FillLines(f, alongX, 0, o, across, colour);
            } else {
                OldLines(f, alongX, o, 0, size - o, across);
                FillLines(f, alongX, size - o, o, across, colour);
            }
            return false;
        }
        if (towardsEnd) NewLines(f, alongX, 0, size - o, o, across);
        else NewLines(f, alongX, size - o, 0, o, across);
        return o >= size;
    });
}

ErrorCode RunCard(TransitionRequest& r) {
    const int32_t w = r.width, h = r.height, half = h / 2;
    const bool top = r.effect == CardTop;
    const int32_t step = ClampStep(EffectStep(r.speed, std::max(w, h), 60, 120, 30), 1, 30);
    const int32_t phase = FramesFor(half, step);
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        if (k < phase) {
            // A band of height b shows rows b .. 2b - 1 of the new picture
            // at the named edge; the old picture is pushed away by b.
            const int32_t b = std::min((k + 1) * step, half);
            if (top) {
                NewLines(f, false, b, 0, b, w);
                OldLines(f, false, 0, b, h - b, w);
            } else {
                NewLines(f, false, h - 2 * b, h - b, b, w);
                OldLines(f, false, b, 0, h - b, w);
            }
            return false;
        }
        // The band shrinks back while the new picture slides into place and
        // the old picture's last band leaves at the other edge.
        const int32_t b = std::max(half - (k - phase + 1) * step, 0);
        if (top) {
            NewLines(f, false, b, 0, h - b, w);
            OldLines(f, false, 0, h - b, b, w);
        } else {
            NewLines(f, false, 0, b, h - b, w);
            OldLines(f, false, h - b, 0, b, w);
        }
        return b == 0;
    });
}

}  // namespace kal::fx
