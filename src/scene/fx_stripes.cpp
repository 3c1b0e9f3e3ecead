// Stripes and blinds: the new picture comes in band by band inside strips.
#include <algorithm>
#include <cstdlib>

#include "scene/fx_draw.h"
#include "scene/fx_effects.h"
#include "scene/fx_routines.h"
#include "scene/fx_step.h"
#include "scene/transition_request.h"

namespace kal::fx {

namespace {

// HSTRIPES and VSTRIPES take their stripe size from the parameter; the
// random size depends on the length the bands travel.
int32_t ParameterStripe(int32_t parameter, int32_t length) {
    int32_t g = parameter;
    if (parameter == kRandomParameter) {
        const int32_t divisor = length / (std::rand() % 8 + 2);
        g = divisor > 0 ? std::rand() % divisor : 0;
    }
    return std::max(g, 1);
}

}  // namespace

// Stripes of size g across the picture; even stripes are revealed from
// the start of the travel axis, odd ones from its end, one band of the
// step per frame, the last band flush with the far edge.
ErrorCode RunStripes(TransitionRequest& r) {
    const bool horizontal = r.effect <= HStripes64;  // stripes lie horizontally, bands travel along x
    const int32_t member = r.effect - (horizontal ? HStripes : VStripes);
    const int32_t along = horizontal ? r.width : r.height, across = horizontal ? r.height : r.width;
    const int32_t step = std::max(1, std::min(EffectStep(r.speed, along, 70, 30, 200), along - 1));
    const int32_t g = member ? (1 << member) : ParameterStripe(r.parameter, along);
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t m = k * step;
        const bool last = m + step >= along;
        const int32_t from = last ? along - step : m;  // the band's offset from the stripe's own edge
        for (int32_t i = 0, b = 0; b < across; ++i, b += g) {
            const int32_t a0 = (i % 2 == 0) ? from : along - from - step;
            NewBand(f, horizontal, a0, a0 + step, b, std::min(b + g, across));
        }
        return last;
    });
}

// Blinds of a fixed size; inside every blind the rows (columns) come in
// from its start, the step per frame, all blinds together.
ErrorCode RunBlinds(TransitionRequest& r) {
    const bool horizontal = r.effect <= HBlinds128;  // horizontal blinds: rows come in top down
    const int32_t blind = 8 << (r.effect - (horizontal ? HBlinds8 : VBlinds8));
    const int32_t along = horizontal ? r.height : r.width, across = horizontal ? r.width : r.height;
    const int32_t step = EffectStep(r.speed, blind, 8, 3, 20);
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t from = k * step, to = std::min(from + step, blind);
        for (int32_t start = 0; start < along; start += blind)
            NewBand(f, !horizontal, start + from, std::min(start + to, along), 0, across);
        return to >= blind;
    });
}

}  // namespace kal::fx
