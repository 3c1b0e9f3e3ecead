// WATER1 .. WATER4 (134-137): the new picture is mixed into the old one
// with a weight that grows each frame while a wave distorts both: rings
// around the centre that move each pixel's source row (WATER1, WATER2) or
// a sideways shift of each row with wrap-around (WATER3, WATER4). The
// wave for frame i at distance d is sin((d - i) x a degrees) x amplitude(i),
// amplitude rising with i to the middle frame and falling back to 0.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "imaging/blit.h"
#include "scene/fx_effects.h"
#include "scene/fx_frame.h"
#include "scene/fx_pixels.h"
#include "scene/fx_routines.h"
#include "scene/transition_request.h"

namespace kal::fx {

namespace {

struct WaterKind {
    int32_t frames;
    double degrees;  // a
    bool rings;
};

WaterKind KindOf(int32_t effect) {
    switch (effect) {
        case Water1: return {60, 20, true};
        case Water2: return {120, 10, true};
        case Water3: return {60, 20, false};
        default: return {120, 10, false};
    }
}

// The wave of frame i for distances 0 .. waves.size() - 1.
void FillWaves(std::vector<int32_t>& waves, int32_t i, const WaterKind& kind) {
    const int32_t amplitude = i <= kind.frames / 2 ? i : kind.frames - i;
    for (size_t d = 0; d < waves.size(); ++d)
        waves[d] = static_cast<int32_t>(std::sin((static_cast<double>(d) - i) * kind.degrees * M_PI / 180.0) *
                                        amplitude);
}

}  // namespace

ErrorCode RunWater(TransitionRequest& r) {
    const int32_t w = r.width, h = r.height;
    const WaterKind kind = KindOf(r.effect);
    BitmapHandle work(AllocBitmap(w, h));
    std::vector<uint16_t> distance;  // WATER1, WATER2: each pixel's distance from the centre
    std::vector<int32_t> waves;
    try {
        if (kind.rings) {
            distance.resize(static_cast<size_t>(w) * h);
            const int32_t cx = w / 2, cy = h / 2;
            uint32_t most = 0;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    const int64_t dx = x - cx, dy = y - cy;
                    const uint32_t d = ISqrt(static_cast<uint64_t>(dx * dx + dy * dy));
                    distance[static_cast<size_t>(y) * w + x] = static_cast<uint16_t>(d);
                    most = std::max(most, d);
                }
            waves.resize(most + 1);
        } else {
            waves.resize(static_cast<size_t>(h));
        }
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
    if (!work) return kErrOutOfMemory;
    const int32_t ox = r.x - r.oldX, oy = r.y - r.oldY;
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t i = k + 1;
        if (i >= kind.frames) {
            // Weight 255 and no wave: the new picture itself.
            f.AllNew();
            return true;
        }
        FillWaves(waves, i, kind);
        const uint32_t c = static_cast<uint32_t>(i * 255 / kind.frames);
        for (int32_t y = 0; y < h; ++y) {
            uint32_t* out = RowOf(work.get(), y);
            if (kind.rings) {
                const uint16_t* dist = &distance[static_cast<size_t>(y) * w];
                for (int32_t x = 0; x < w; ++x) {
                    const int32_t sy = std::clamp(y + waves[dist[x]], 0, h - 1);
                    out[x] = Mix(RowOf(r.oldPicture, sy + oy)[x + ox], RowOf(r.newPicture, sy)[x], c);
                }
            } else {
                const uint32_t* o = RowOf(r.oldPicture, y + oy) + ox;
                const uint32_t* n = RowOf(r.newPicture, y);
                // The row from sx to its end, then from its start: two
                // straight runs the compiler can vectorise.
                const int32_t sx = Wrap(static_cast<int64_t>(waves[y]) + w, w), first = w - sx;
                for (int32_t x = 0; x < first; ++x) out[x] = Mix(o[sx + x], n[sx + x], c);
                for (int32_t x = first; x < w; ++x) out[x] = Mix(o[x - first], n[x - first], c);
            }
        }
        f.Copy(work.get(), 0, 0, 0, 0, w, h);
        return false;
    });
}

}  // namespace kal::fx
