// Growing areas: SWISS (rectangles from the four corners), QUADRECT
// (a centred rectangle in each quadrant), HSPLIT and VSPLIT (each half
// from its middle line outwards) and UPNDOWN (columns in pairs, one down,
// one up). Each ends with the whole picture.
#include <algorithm>

#include "scene/fx_draw.h"
#include "scene/fx_effects.h"
#include "scene/fx_routines.h"
#include "scene/fx_step.h"
#include "scene/transition_request.h"

namespace kal::fx {

namespace {

int32_t GrowStep(const TransitionRequest& r, int32_t normal, int32_t fast, int32_t slow) {
    return ClampStep(EffectStep(r.speed, std::max(r.width, r.height), normal, fast, slow), 1, 30);
}

// The new bands of a rectangle that grew from `before` to `after`.
void Grown(FxFrame& f, const Rect& after, const Rect& before) {
    ForEachBandBetween(after, before, [&](const Rect& band) { NewRect(f, band); });
}

Rect Moved(const Rect& r, int32_t x, int32_t y) { return r.Empty() ? r : Rect{x, y, r.width, r.height}; }

// A quadrant and its centred rectangle of the proportional size `size`.
Rect CentredIn(const Rect& q, int32_t size) {
    const Rect s = ProportionalRect(q.width, q.height, size);
    return Moved(s, q.x + (q.width - s.width) / 2, q.y + (q.height - s.height) / 2);
}

}  // namespace

ErrorCode RunSwiss(TransitionRequest& r) {
    const int32_t w = r.width, h = r.height, step = GrowStep(r, 120, 240, 60);
    Rect before;
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const Rect s = ProportionalRect(w, h, (k + 1) * step);
        if (s.width > w / 2) {
            f.AllNew();
            return true;
        }
        const int32_t rx = w - s.width, by = h - s.height, bx = w - before.width, bby = h - before.height;
        Grown(f, Moved(s, 0, 0), Moved(before, 0, 0));
        Grown(f, Moved(s, rx, 0), Moved(before, bx, 0));
        Grown(f, Moved(s, 0, by), Moved(before, 0, bby));
        Grown(f, Moved(s, rx, by), Moved(before, bx, bby));
        before = s;
        return false;
    });
}

ErrorCode RunQuadRect(TransitionRequest& r) {
    const int32_t w = r.width, h = r.height, step = GrowStep(r, 120, 240, 60);
    const int32_t mx = w / 2, my = h / 2;
    // The left quadrants first, then the right ones; the whole picture last.
    const Rect pairs[2][2] = {{Rect{0, 0, mx, my}, Rect{0, my, mx, h - my}},
                              {Rect{mx, 0, w - mx, my}, Rect{mx, my, w - mx, h - my}}};
    int32_t frames[2];
    for (int p = 0; p < 2; ++p) {
        const int32_t longest = std::max({pairs[p][0].width, pairs[p][0].height, pairs[p][1].width, pairs[p][1].height});
        frames[p] = FramesFor(longest, step);
    }
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        if (k >= frames[0] + frames[1]) {
            f.AllNew();
            return true;
        }
        const int p = k < frames[0] ? 0 : 1;
        const int32_t j = p == 0 ? k : k - frames[0];
        for (const Rect& q : pairs[p]) Grown(f, CentredIn(q, (j + 1) * step), CentredIn(q, j * step));
        return false;
    });
}

ErrorCode RunSplit(TransitionRequest& r) {
    const bool alongX = r.effect == HSplit;  // HSPLIT: the left and right halves, columns outwards
    const int32_t size = alongX ? r.width : r.height, across = alongX ? r.height : r.width;
    const int32_t step = GrowStep(r, 120, 240, 60), half = size / 2;
    struct Half {
        int32_t from, to, centre;
    };
    const Half halves[2] = {{0, half, half / 2}, {half, size, half + (size - half) / 2}};
    int32_t reach = 0;
    for (const Half& s : halves) reach = std::max({reach, s.centre - s.from, s.to - s.centre});
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t o = (k + 1) * step;
        if (o >= reach) {
            f.AllNew();
            return true;
        }
        for (const Half& s : halves) {
            NewBand(f, alongX, std::max(s.from, s.centre - o), std::max(s.from, s.centre - o + step), 0, across);
            NewBand(f, alongX, std::min(s.to, s.centre + o - step), std::min(s.to, s.centre + o), 0, across);
        }
        return false;
    });
}

ErrorCode RunUpNDown(TransitionRequest& r) {
    const int32_t w = r.width, h = r.height, step = GrowStep(r, 60, 120, 30);
    const int32_t cw = w / 8 + 1, band = step + 2;
    const int32_t perPair = FramesFor(h - 2, step);
    // Column going down, column going up.
    constexpr int32_t kPairs[4][2] = {{0, 1}, {3, 2}, {4, 5}, {7, 6}};
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        if (k >= 4 * perPair) {
            f.AllNew();
            return true;
        }
        const int32_t* pair = kPairs[k / perPair];
        const int32_t o = k % perPair * step;
        NewRect(f, Rect{pair[0] * cw, o, cw, band});
        NewRect(f, Rect{pair[1] * cw, h - o - band, cw, band});
        return false;
    });
}

}  // namespace kal::fx
