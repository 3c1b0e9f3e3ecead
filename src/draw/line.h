// Line: one-pixel lines straight into the display or a selected brush,
// mask or alpha channel; thick, translucent, anti-aliased (on the display)
// or decorated lines as a composed picture (layer kind LINE).
#pragma once

#include <cstdint>

#include "draw/draw_style.h"
#include "draw/shape_renderer.h"
#include "runtime/error_codes.h"

namespace kal {

struct LineRequest {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // as given (position constants allowed)
    uint32_t colour = 0;
    int32_t thickness = 1;                    // <= 0 counts as 1
};

ErrorCode DrawLine(const LineRequest& request, const DrawStyle& style, RenderPath path = RenderPath::Auto);

}  // namespace kal
