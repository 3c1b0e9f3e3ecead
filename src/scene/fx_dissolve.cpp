// DISSOLVE (139): every pixel gets a random threshold below 255; a level
// rises each frame and the pixels whose threshold it passed show the new
// picture. Pixels are sorted by threshold once, so that each frame visits
// only the pixels it changes.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "imaging/blit.h"
#include "scene/fx_effects.h"
#include "scene/fx_frame.h"
#include "scene/fx_pixels.h"
#include "scene/fx_routines.h"
#include "scene/fx_step.h"
#include "scene/transition_request.h"

namespace kal::fx {

ErrorCode RunDissolve(TransitionRequest& r) {
    const int32_t w = r.width, h = r.height;
    const int32_t step = FixedStep(r.speed, FixedSteps{4, 8, 2, 1, 8});
    const size_t count = static_cast<size_t>(w) * h;
    BitmapHandle work(AllocBitmap(w, h));
    std::vector<uint32_t> order;       // pixel indices by threshold
    std::vector<uint32_t> start(256);  // first index of each threshold in order
    try {
        std::vector<uint8_t> threshold(count);
        std::vector<uint32_t> tally(256, 0);
        for (size_t i = 0; i < count; ++i) {
            threshold[i] = static_cast<uint8_t>(std::rand() % 255);
            ++tally[threshold[i]];
        }
        order.resize(count);
        for (int t = 1; t < 256; ++t) start[t] = start[t - 1] + tally[t - 1];
        std::vector<uint32_t> next(start);
        for (size_t i = 0; i < count; ++i) order[next[threshold[i]]++] = static_cast<uint32_t>(i);
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
    if (!work) return kErrOutOfMemory;
    BltBitMap(r.oldPicture, r.x - r.oldX, r.y - r.oldY, work.get(), 0, 0, w, h);
    int32_t level = 0;
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t next = (k + 1) * step;
        if (next > 256 - step) {
            f.AllNew();
            return true;
        }
        // The pixels whose threshold lies in [level, next).
        const uint32_t from = start[static_cast<size_t>(level)], to = start[static_cast<size_t>(next)];
        for (uint32_t p = from; p < to; ++p) {
            const uint32_t i = order[p], x = i % static_cast<uint32_t>(w), y = i / static_cast<uint32_t>(w);
            const uint32_t fresh = RowOf(r.newPicture, static_cast<int32_t>(y))[x] & 0xFFFFFF;
            uint32_t& out = RowOf(work.get(), static_cast<int32_t>(y))[x];
            if (r.alpha) {
                const uint32_t a = r.alpha->data[y * static_cast<uint32_t>(r.alpha->bytesPerRow) + x];
                out = a == 255 ? fresh : (a == 0 ? out : Mix(out, fresh, a));
            } else if (!r.mask || MaskBit(*r.mask, static_cast<int32_t>(x), static_cast<int32_t>(y))) {
                out = fresh;
            }
        }
        level = next;
        f.Copy(work.get(), 0, 0, 0, 0, w, h);
        return false;
    });
}

}  // namespace kal::fx
