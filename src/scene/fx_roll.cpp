// ROLL and WALLPAPER (84-87): the new picture unrolls from a cylinder that
// travels down (TOP) or right (LEFT); removing an object rolls it up
// again. Above the cylinder the picture lies flat; the lines under it show
// the picture as seen on the cylinder, through the table
// C[i] = acos(2i / D - 1) x D / pi; below it the old picture shows.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "imaging/blit.h"
#include "scene/fx_draw.h"
#include "scene/fx_effects.h"
#include "scene/fx_frame.h"
#include "scene/fx_pixels.h"
#include "scene/fx_routines.h"
#include "scene/fx_step.h"
#include "scene/transition_request.h"

namespace kal::fx {

namespace {

int32_t Advance(int32_t speed) {
    if (speed == kNormalSpeed) return 2;
    if (speed == kFastSpeed) return 5;
    if (speed == kSlowSpeed) return 1;
    return ClampStep(speed / 5, 1, 8);
}

// Columns [a0, a1) of the work bitmap: column source(a) of the new
// picture, or the old picture's own where source(a) < 0.
template <typename Source>
void GatherColumns(const TransitionRequest& r, int32_t a0, int32_t a1, const Source& source,
                   std::vector<int32_t>& columns, Bitmap* work) {
    columns.resize(static_cast<size_t>(std::max(0, a1 - a0)));
    for (int32_t a = a0; a < a1; ++a) columns[static_cast<size_t>(a - a0)] = source(a);
    const int32_t ox = r.x - r.oldX, oy = r.y - r.oldY;
    for (int32_t y = 0; y < r.height; ++y) {
        const uint32_t* fresh = RowOf(r.newPicture, y);
        const uint32_t* old = RowOf(r.oldPicture, y + oy) + ox;
        uint32_t* out = RowOf(work, y);
        for (int32_t a = a0; a < a1; ++a) {
            const int32_t c = columns[static_cast<size_t>(a - a0)];
            out[a] = c >= 0 ? fresh[c] : old[a];
        }
    }
}

}  // namespace

ErrorCode RunRoll(TransitionRequest& r) {
    const bool alongX = r.effect == RollLeft || r.effect == WallpaperLeft;  // travels right
    const int32_t size = alongX ? r.width : r.height, across = alongX ? r.height : r.width;
    const bool wallpaper = r.effect == WallpaperTop || r.effect == WallpaperLeft;
    const int32_t diameter = std::max(wallpaper ? size / 2 : size / 12, 20);
    const int32_t adv = Advance(r.speed);
    std::vector<int32_t> table;
    BitmapHandle work(AllocBitmap(r.width, r.height));
    try {
        table.resize(static_cast<size_t>(diameter) + 1);
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
    if (!work) return kErrOutOfMemory;
    for (int32_t i = 1; i <= diameter; ++i)
        table[i] = static_cast<int32_t>(std::acos(2.0 * i / diameter - 1.0) * diameter / M_PI);

    auto line = [&](int32_t a) { return AxisRect(alongX, a, a + 1, 0, across); };
    // Line `to` of the work bitmap: the old picture, and the new picture's
    // line `from` on it (through its mask or alpha channel) when there is one.
    auto drawLine = [&](int32_t from, int32_t to) {
        const Rect d = line(to);
        BltBitMap(r.oldPicture, r.x + d.x - r.oldX, r.y + d.y - r.oldY, work.get(), d.x, d.y, d.width, d.height);
        if (from < 0 || from >= size) return;
        const Rect s = line(from);
        if (r.alpha) BltAlphaBitmap(r.newPicture, s.x, s.y, work.get(), d.x, d.y, d.width, d.height, r.alpha);
        else if (r.mask) BltMask(r.newPicture, s.x, s.y, work.get(), d.x, d.y, d.width, d.height, r.mask);
        else BltBitMap(r.newPicture, s.x, s.y, work.get(), d.x, d.y, d.width, d.height);
    };
    // Opaque columns are gathered row by row: copying them one by one down
    // the picture costs a cache miss per pixel.
    const bool gather = alongX && !r.mask && !r.alpha;
    std::vector<int32_t> columns;
    const int32_t end = size + diameter;  // the cylinder's front has left the picture
    int32_t front = r.reverse ? end : 0;
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t next = std::clamp(r.reverse ? end - (k + 1) * adv : (k + 1) * adv, 0, end);
        const int32_t top = next - diameter;
        const int32_t a0 = std::max(0, std::min(front, next) - diameter), a1 = std::min(size, std::max(front, next));
        // The new picture's line each line shows (-1: the old picture's).
        auto source = [&](int32_t a) {
            if (a < top) return a;                                     // flat
            if (a < next) {                                            // on the cylinder
                const int32_t c = top + table[a - top + 1];
                return c < size ? c : -1;
            }
            return -1;                                                 // not reached
        };
        if (gather) {
            GatherColumns(r, a0, a1, source, columns, work.get());
        } else {
            for (int32_t a = a0; a < a1; ++a) drawLine(source(a), a);
        }
        front = next;
        if (a1 > a0) {
            const Rect area = AxisRect(alongX, a0, a1, 0, across);
            f.Copy(work.get(), area.x, area.y, area.x, area.y, area.width, area.height);
        }
        return r.reverse ? next == 0 : next >= end;
    });
}

}  // namespace kal::fx
