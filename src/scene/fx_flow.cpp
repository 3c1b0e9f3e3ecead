// FLOW (70-73): the new picture flows in from an edge: the revealed lines
// grow by the step and the last revealed line is repeated to the far
// edge. Through a mask or alpha channel, and when an object is removed
// (the revealed part then shrinks back to nothing), the lines are drawn
// onto the old picture in a work bitmap first.
#include <algorithm>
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

// Lines counted from the edge the picture flows in from.
struct FlowAxis {
    bool alongX;      // columns (VFLOW) or rows (HFLOW)
    bool fromStart;   // from the top (left) edge
    int32_t size, across;
    // The physical lines of logical lines [a, b).
    Rect Lines(int32_t a, int32_t b) const {
        if (b <= a) return Rect{};
        return fromStart ? AxisRect(alongX, a, b, 0, across) : AxisRect(alongX, size - b, size - a, 0, across);
    }
};

void LineOnto(const TransitionRequest& r, const FlowAxis& ax, int32_t from, int32_t to, Bitmap* work) {
    const Rect s = ax.Lines(from, from + 1), d = ax.Lines(to, to + 1);
    if (r.alpha) BltAlphaBitmap(r.newPicture, s.x, s.y, work, d.x, d.y, d.width, d.height, r.alpha);
    else if (r.mask) BltMask(r.newPicture, s.x, s.y, work, d.x, d.y, d.width, d.height, r.mask);
    else BltBitMap(r.newPicture, s.x, s.y, work, d.x, d.y, d.width, d.height);
}

// The columns of logical lines [from, size): the new picture's own up to
// rv, its last revealed one after it.
void GatherColumns(const TransitionRequest& r, const FlowAxis& ax, int32_t from, int32_t rv,
                   std::vector<int32_t>& source, Bitmap* work, FxFrame& f) {
    const Rect area = ax.Lines(from, ax.size);
    source.resize(static_cast<size_t>(area.width));
    for (int32_t i = from; i < ax.size; ++i) {
        const int32_t s = std::min(i, rv - 1);
        const int32_t dst = ax.fromStart ? i : ax.size - 1 - i, src = ax.fromStart ? s : ax.size - 1 - s;
        source[static_cast<size_t>(dst - area.x)] = src;
    }
    for (int32_t y = area.y; y < area.y + area.height; ++y) {
        const uint32_t* in = RowOf(r.newPicture, y);
        uint32_t* out = RowOf(work, y) + area.x;
        for (int32_t x = 0; x < area.width; ++x) out[x] = in[source[static_cast<size_t>(x)]];
    }
    f.Copy(work, area.x, area.y, area.x, area.y, area.width, area.height);
}

}  // namespace

ErrorCode RunFlow(TransitionRequest& r) {
    const bool alongX = r.effect == VFlowLeft || r.effect == VFlowRight;
    const FlowAxis ax{alongX, r.effect == HFlowTop || r.effect == VFlowLeft, alongX ? r.width : r.height,
                      alongX ? r.height : r.width};
    const int32_t step = alongX ? ClampStep(EffectStep(r.speed, r.width, 30, 10, 80), 1, 30)
                                : ClampStep(EffectStep(r.speed, r.height, 50, 20, 120), 1, 30);
    const bool onOld = r.mask || r.alpha || r.reverse;
    // Columns are gathered row by row in a work bitmap: copying them one
    // by one down the picture costs a cache miss per pixel.
    BitmapHandle work;
    std::vector<int32_t> sourceColumn;
    if (onOld || alongX) {
        work.reset(AllocBitmap(r.width, r.height));
        if (!work) return kErrOutOfMemory;
    }
    int32_t shown = r.reverse ? ax.size : 0;  // logical lines [0, shown) are revealed
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        const int32_t rv = std::clamp(r.reverse ? ax.size - (k + 1) * step : (k + 1) * step, 0, ax.size);
        const int32_t from = std::min(shown, rv);
        shown = rv;
        if (!onOld && alongX) {
            if (rv > 0) GatherColumns(r, ax, from, rv, sourceColumn, work.get(), f);
            return rv >= ax.size;
        }
        if (!onOld) {
            // The new lines, then the last of them repeated to the far edge.
            NewRect(f, ax.Lines(from, rv));
            for (int32_t i = std::max(from, rv); i < ax.size && rv > 0; ++i) {
                const Rect s = ax.Lines(rv - 1, rv), d = ax.Lines(i, i + 1);
                f.NewFrom(s.x, s.y, d.x, d.y, d.width, d.height);
            }
            return rv >= ax.size;
        }
        const Rect area = ax.Lines(from, ax.size);
        BltBitMap(r.oldPicture, r.x + area.x - r.oldX, r.y + area.y - r.oldY, work.get(), area.x, area.y, area.width,
                  area.height);
        for (int32_t i = from; i < ax.size; ++i)
            if (i < rv) LineOnto(r, ax, i, i, work.get());
            else if (rv > 0) LineOnto(r, ax, rv - 1, i, work.get());
        f.Copy(work.get(), area.x, area.y, area.x, area.y, area.width, area.height);
        return r.reverse ? rv == 0 : rv >= ax.size;
    });
}

}  // namespace kal::fx
