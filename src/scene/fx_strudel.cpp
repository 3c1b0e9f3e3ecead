// STRUDEL (138): a swirl. The total angle T grows each frame until 720;
// the swirl winds up to T = 360 and unwinds after it, turning each pixel's
// sampling point about the centre by an angle that falls off with its
// distance from the centre, while the new picture is mixed into the old
// one by T. The frame in which T reaches 720 shows the new picture.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "scene/fx_effects.h"
#include "scene/fx_frame.h"
#include "scene/fx_pixels.h"
#include "scene/fx_routines.h"
#include "scene/fx_step.h"
#include "scene/transition_request.h"

namespace kal::fx {

namespace {

constexpr int32_t kAngles = 630;  // 0, 0.01, ... 6.29 radians

}  // namespace

ErrorCode RunStrudel(TransitionRequest& r) {
    const int32_t w = r.width, h = r.height, longest = std::max(w, h);
    const int32_t step = FixedStep(r.speed, FixedSteps{8, 16, 4, 2, 16});
    const int32_t cx = w / 2, cy = h / 2;
    BitmapHandle work(AllocBitmap(w, h));
    std::vector<uint16_t> radius;      // each pixel's integer distance from the centre
    std::vector<double> weight;        // (1 - r / M)^2 by distance
    std::vector<double> cosines, sines;
    std::vector<int32_t> angleOf;      // per frame: the table index by distance
    int32_t farthest = 0;
    try {
        radius.resize(static_cast<size_t>(w) * h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const int64_t dx = x - cx, dy = y - cy;
                const uint32_t d = ISqrt(static_cast<uint64_t>(dx * dx + dy * dy));
                radius[static_cast<size_t>(y) * w + x] = static_cast<uint16_t>(d);
                farthest = std::max<int32_t>(farthest, static_cast<int32_t>(d));
            }
        weight.resize(static_cast<size_t>(farthest) + 1);
        angleOf.resize(weight.size());
        for (int32_t d = 0; d <= farthest; ++d) {
            const double t = 1.0 - static_cast<double>(d) / longest;
            weight[d] = t * t;
        }
        cosines.resize(kAngles);
        sines.resize(kAngles);
        for (int32_t j = 0; j < kAngles; ++j) {
            cosines[j] = std::cos(j * 0.01);
            sines[j] = std::sin(j * 0.01);
        }
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
    if (!work) return kErrOutOfMemory;
    const int32_t ox = r.x - r.oldX, oy = r.y - r.oldY;
    const int64_t limit = static_cast<int64_t>(longest) * longest;
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t total = std::min((k + 1) * step, 720);
        if (total >= 720) {
            f.AllNew();
            return true;
        }
        const int32_t swirl = total < 360 ? total : 720 - total;
        const double theta = 2 * M_PI * swirl / 360;
        for (int32_t d = 0; d <= farthest; ++d) {
            const int32_t a = static_cast<int32_t>(theta * weight[d] / 0.01);
            angleOf[d] = a < 1 ? 0 : std::min(a - 1, kAngles - 1);
        }
        const uint32_t m = static_cast<uint32_t>(total * 255 / 720);
        for (int32_t py = 0; py < h; ++py) {
            const int32_t y = py - cy;
            const uint16_t* rad = &radius[static_cast<size_t>(py) * w];
            uint32_t* out = RowOf(work.get(), py);
            for (int32_t px = 0; px < w; ++px) {
                const int32_t x = px - cx;
                int32_t row = py, col = px;
                if (static_cast<int64_t>(x) * x + static_cast<int64_t>(y) * y < limit) {
                    const int32_t j = angleOf[rad[px]];
                    const double c = cosines[j], s = sines[j];
                    row = Wrap(static_cast<int64_t>(c * y + s * x + h + h / 2), h);
                    col = Wrap(static_cast<int64_t>(c * x - s * y + w + w / 2), w);
                }
                out[px] = Mix(RowOf(r.oldPicture, row + oy)[col + ox], RowOf(r.newPicture, row)[col], m);
            }
        }
        f.Copy(work.get(), 0, 0, 0, 0, w, h);
        return false;
    });
}

}  // namespace kal::fx
