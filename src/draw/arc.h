// Arc: the angle rules that turn the script's start and end angles into
// the range of the ellipse an arc is cut from.
#pragma once

#include <cstdint>

#include "draw/draw_style.h"
#include "draw/shape_renderer.h"
#include "runtime/error_codes.h"

namespace kal {

struct ArcRequest {
    int32_t x = 0, y = 0, rx = 0, ry = 0;
    int32_t start = 0, end = 0;  // degrees, clockwise on the screen from the right
    uint32_t colour = 0;
    bool clockwise = true;
    int32_t rotation = 0;
};

// The range phiStart <= phiEnd (start within 0..359, at most 360 long) of
// an arc from start to end: clockwise, an end below the start is raised
// by whole turns until it is above; otherwise the start is raised above
// the end. False for equal angles (nothing is drawn).
bool ArcRange(int32_t start, int32_t end, bool clockwise, int32_t* phiStart, int32_t* phiEnd);

// 1055 for a radius <= 0 or a negative angle.
ErrorCode DrawArc(const ArcRequest& request, const DrawStyle& style);

}  // namespace kal
