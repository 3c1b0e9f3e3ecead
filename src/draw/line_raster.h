// The line rasterisers of direct drawing: the span walk (one-pixel lines
// and thicker spans) and the anti-aliased walk. Both call plot(x, y,
// opacity) for every pixel, ends included, and never walk more steps than
// reach the given area: a line with far ends is first cut to it.
#pragma once

#include <cstdint>
#include <functional>

#include "imaging/rect.h"

namespace kal {

using LinePlot = std::function<void(int32_t x, int32_t y, int32_t opacity)>;

// Span walk of thickness t: steep lines are walked row by row from the
// upper end with horizontal spans of t / sin(atan2(dy, dx)) pixels (at
// least 1) centred on the current x, flat ones column by column from the
// left end with vertical spans of t / cos(...); x (y) advances by the
// Bresenham rule. Every pixel at full opacity.
void WalkLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t thickness, const Rect& area,
              const LinePlot& plot);

// Anti-aliased walk: from the end with the smaller x (flat lines; y for
// steep ones) the other coordinate runs in 16.16 fixed point; each step
// plots the pixel at y >> 16 with 255 - f and the one below with f, where f
// is bits 8..15 of y. A one-point line is plotted at full opacity.
void WalkLineAntiAliased(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Rect& area, const LinePlot& plot);

// Cuts the line to the area grown by margin on every side when an end lies
// far outside it; false when no part of the line is left near the area.
bool CutLineToArea(int64_t* x1, int64_t* y1, int64_t* x2, int64_t* y2, const Rect& area, int32_t margin);

}  // namespace kal
