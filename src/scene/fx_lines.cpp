// Lines: the new picture comes in one row or column at a time.
#include "scene/fx_draw.h"
#include "scene/fx_effects.h"
#include "scene/fx_routines.h"
#include "scene/transition_request.h"

namespace kal::fx {

namespace {

// These effects do nothing at all at this speed.
constexpr int32_t kIdleSpeed = 10000;

// The largest odd line number below size (-1 when there is none).
int32_t LastOdd(int32_t size) { return (size - 1) % 2 ? size - 1 : size - 2; }

void Line(FxFrame& f, bool columns, int32_t line, int32_t across) {
    if (line >= 0) NewBand(f, columns, line, line + 1, 0, across);
}

}  // namespace

// VLINES2 and HLINES2: each frame one even line from the start and one
// odd line from the end. HLINES and VLINES: one line per frame, the even
// lines from the start, then the odd ones from the end back.
ErrorCode RunLines(TransitionRequest& r) {
    if (r.speed == kIdleSpeed) return kOk;
    const bool columns = r.effect == VLines2 || r.effect == VLines;
    const bool pairs = r.effect == VLines2 || r.effect == HLines2;
    const int32_t size = columns ? r.width : r.height, across = columns ? r.height : r.width;
    const int32_t evens = (size + 1) / 2, lastOdd = LastOdd(size);
    if (pairs) {
        return RunFrames(r, [&](FxFrame& f, int32_t k) {
            Line(f, columns, 2 * k < size ? 2 * k : -1, across);
            Line(f, columns, lastOdd - 2 * k, across);
            return k + 1 >= evens;
        });
    }
    return RunFrames(r, [&](FxFrame& f, int32_t k) {
        Line(f, columns, k < evens ? 2 * k : lastOdd - 2 * (k - evens), across);
        return k + 1 >= size;
    });
}

}  // namespace kal::fx
