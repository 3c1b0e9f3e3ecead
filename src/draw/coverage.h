// Shape coverage: the rasteriser fills, strokes or draws a line into an
// 8-bit buffer (0 = outside, 255 = inside, values between at anti-aliased
// edges), which the pen then lays onto a picture.
//
// The buffer is one process-wide scratch, reused shape after shape and
// layer after layer (script thread only); a view stays valid until the
// next rasterisation.
#pragma once

#include <cstdint>

#include "draw/outline.h"
#include "runtime/error_codes.h"

namespace kal {

// The columns [begin, end) of one coverage row that may be non-zero.
struct CoverageSpan {
    int32_t begin = 0, end = 0;
};

struct CoverageView {
    const uint8_t* data = nullptr;
    int32_t width = 0, height = 0;  // bytes per row = width
    // One per row when set: only the span of a row was cleared and
    // rasterised, the bytes beside it are left over from earlier shapes and
    // must not be read. Null: every byte of every row is valid.
    const CoverageSpan* spans = nullptr;
    // Where the buffer's top-left pixel lies in the outline's coordinates.
    int32_t originX = 0, originY = 0;
};

// The rasteriser's margin around an anti-aliased outline: the buffer is
// this much larger on the top and left (and one more on the bottom and
// right) so that the soft edge has room.
inline constexpr int32_t kAntiAliasMargin = 2;

struct CoverageRequest {
    const Outline* outline = nullptr;  // or the line below
    Point from, to;                    // a line when outline is null
    int32_t width = 0, height = 0;     // the shape's box (points lie inside)
    bool fill = true;                  // fill, else stroke the closed outline
    int32_t thickness = 1;             // strokes and lines
    bool antiAlias = false;
};
// A filled outline gets spans (a bound on each row from its edges), so
// that neither clearing nor reading back touches the corners outside the
// shape; strokes and lines use whole rows. 1000 when the buffer cannot be
// made.
ErrorCode Rasterise(const CoverageRequest& r, CoverageView* out);

// Frees the scratch (library shutdown, tests).
void FreeCoverageScratch();

}  // namespace kal
