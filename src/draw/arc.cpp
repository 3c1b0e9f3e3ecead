/*
 * Turns a start and end angle into an ordered range of degrees and draws it as an arc shape
 * through DrawShape. Bad radii or angles are refused first; equal angles then succeed without
 * drawing.
 */
#include "draw/arc.h"

#include <algorithm>

#include "runtime/error_codes.h"

namespace kal {

bool ArcRange(int32_t start, int32_t end, bool clockwise, int32_t* phiStart, int32_t* phiEnd) {
    if (start == end) return false;
    int64_t s = start, e = end;
    // Clockwise from 350 to 10 adds (340 / 360 + 1) * 360 = 360 to the end, giving 350..370.
    if (clockwise && e < s) e += ((s - e) / 360 + 1) * 360;
    if (!clockwise && s < e) s += ((e - s) / 360 + 1) * 360;
    int64_t lo = std::min(s, e), hi = std::max(s, e);
    if (hi - lo >= 360) {
        lo = 0, hi = 360;
    } else {
        // Whole turns come off both ends, so the length stays: 370..400 becomes 10..40.
        const int64_t shift = lo - (lo % 360 + 360) % 360;
        lo -= shift, hi -= shift;
    }
    *phiStart = static_cast<int32_t>(lo);
    *phiEnd = static_cast<int32_t>(hi);
    return true;
}

ErrorCode DrawArc(const ArcRequest& a, const DrawStyle& style) {
    if (a.rx <= 0 || a.ry <= 0 || a.start < 0 || a.end < 0) return kErrWrongUsage;
    ShapeRequest r;
    r.geometry.kind = ShapeKind::Arc;
    r.geometry.rx = a.rx, r.geometry.ry = a.ry;
    r.geometry.rotation = a.rotation;
    if (!ArcRange(a.start, a.end, a.clockwise, &r.geometry.phiStart, &r.geometry.phiEnd)) return kOk;
    r.x = a.x, r.y = a.y;
    r.colour = a.colour;
    return DrawShape(r, style);
}

}  // namespace kal
