// Box: rectangles, rounded and turned boxes. Boxes without roundness,
// rotation and anti-aliasing (and with a one-pixel outline when not
// filled) are drawn as rectangles, straight into the target where the
// target allows it; every other box goes through the shape renderer.
#pragma once

#include <cstdint>

#include "draw/draw_style.h"
#include "draw/shape_renderer.h"
#include "runtime/error_codes.h"

namespace kal {

struct BoxRequest {
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint32_t colour = 0;
    int32_t roundness = 0;  // percent, above 100 counts as 100
    int32_t rotation = 0;
};

// Width and height are checked by the command (1055 when not positive).
ErrorCode DrawBox(const BoxRequest& request, const DrawStyle& style, RenderPath path = RenderPath::Auto);

}  // namespace kal
