// Curtains, bars, quarters and reveals: bands of the new picture that
// travel across it.
#include <algorithm>

#include "scene/fx_draw.h"
#include "scene/fx_effects.h"
#include "scene/fx_routines.h"
#include "scene/fx_step.h"
#include "scene/transition_request.h"

namespace kal::fx {

namespace {

// [a0, a1) cut to [lo, hi).
void CutBand(FxFrame& f, bool alongX, int32_t a0, int32_t a1, int32_t lo, int32_t hi, int32_t b0, int32_t b1) {
    NewBand(f, alongX, std::max(a0, lo), std::min(a1, hi), b0, b1);
}

// Two bands of step + 1 leave the centre line outwards, one step per
// frame, until the far band reaches the far edge.
ErrorCode OpenCurtain(TransitionRequest& r, bool alongX) {
    const int32_t size = alongX ? r.width : r.height, across = alongX ? r.height : r.width;
    int32_t step = EffectStep(r.speed, size, 140, 60, 320);
    if (alongX) step = std::min(step, size - 1);
    step = std::max(step, 1);
    const int32_t c = size / 2;
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t o = k * step;
        NewBand(f, alongX, c - 1 + o, c + o + step, 0, across);
        NewBand(f, alongX, c - o - step, c - o + 1, 0, across);
        return c - 1 + o + step >= size - 1;
    });
}

// Two bands of step + 1 come in from both edges until they meet at the
// centre line; a step beyond half the size becomes 1.
ErrorCode CloseCurtain(TransitionRequest& r, bool alongX) {
    const int32_t size = alongX ? r.width : r.height, across = alongX ? r.height : r.width;
    const int32_t half = size / 2;
    int32_t step = EffectStep(r.speed, size, 140, 60, 320);
    if (step > half) step = 1;
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t o = k * step;
        CutBand(f, alongX, o, o + step + 1, 0, half + 1, 0, across);
        CutBand(f, alongX, size - 1 - o - step, size - o, half, size, 0, across);
        return o + step >= half;
    });
}

}  // namespace

ErrorCode RunCurtain(TransitionRequest& r) {
    switch (r.effect) {
        case VOpenCurtain: return OpenCurtain(r, true);
        case HOpenCurtain: return OpenCurtain(r, false);
        case VCloseCurtain: return CloseCurtain(r, true);
        default: return CloseCurtain(r, false);
    }
}

// 16-pixel columns fill up to their ninth column, then 16-pixel rows fill
// whole; the columns (rows) past the last full 16 come whole every frame.
ErrorCode RunBars(TransitionRequest& r) {
    const int32_t w = r.width, h = r.height;
    const int32_t step = EffectStep(r.speed, 16, 16, 8, 40);
    const int32_t fullW = w / 16 * 16, fullH = h / 16 * 16;
    int32_t drawn = -1;  // phase 1: columns 0 .. drawn of each block are in
    int32_t rows = 0;    // phase 2: rows 0 .. rows - 1 of each block are in
    bool columnsDone = false;
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        if (!columnsDone) {
            const int32_t l = std::min(k * step, 8);
            for (int32_t x = 0; x < fullW; x += 16) NewRect(f, Rect{x + drawn + 1, 0, l - drawn, h});
            NewRect(f, Rect{fullW, 0, w - fullW, h});
            drawn = l;
            columnsDone = l >= 8;
            return false;
        }
        const int32_t target = std::min(rows == 0 ? 1 : rows + step, 16);
        for (int32_t y = 0; y < fullH; y += 16) NewRect(f, Rect{0, y + rows, w, target - rows});
        NewRect(f, Rect{0, fullH, w, h - fullH});
        rows = target;
        return rows >= 16;
    });
}

// Four quarters: on the left the upper one from its top down and the lower
// one from the middle down; on the right the upper one from the middle up
// and the lower one from the bottom up; bands of step + 1 rows.
ErrorCode RunQuarters(TransitionRequest& r) {
    const int32_t w = r.width, h = r.height, mx = w / 2, my = h / 2;
    const int32_t lower = h - my;
    const int32_t step = std::max(1, std::min(EffectStep(r.speed, w, 70, 30, 200), lower - 1));
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t o = k * step, band = step + 1;
        NewRect(f, AxisRect(false, std::max(0, o), std::min(my, o + band), 0, mx));
        NewRect(f, AxisRect(false, std::max(my, my + o), std::min(h, my + o + band), 0, mx));
        NewRect(f, AxisRect(false, std::max(0, my - o - band), std::min(my, my - o), mx, w));
        NewRect(f, AxisRect(false, std::max(my, h - o - band), std::min(h, h - o), mx, w));
        return o + step >= lower - 1;
    });
}

// A band of step + 1 travels from one edge to the other.
ErrorCode RunReveal(TransitionRequest& r) {
    const bool alongX = r.effect == RevealLeft || r.effect == RevealRight;
    const bool forward = r.effect == RevealLeft || r.effect == RevealTop;
    const int32_t size = alongX ? r.width : r.height, across = alongX ? r.height : r.width;
    int32_t step = EffectStep(r.speed, size, 70, 30, 200);
    if (alongX) step = std::min(step, size - 1);
    step = std::max(step, 1);
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t o = k * step;
        if (forward) NewBand(f, alongX, o, o + step + 1, 0, across);
        else NewBand(f, alongX, size - 1 - o - step, size - o, 0, across);
        return o + step >= size - 1;
    });
}

}  // namespace kal::fx
