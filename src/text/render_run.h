// RenderRun: one run of characters with equal attributes on one line,
// drawn as its shadow, its edge and the text itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/layout.h"
#include "imaging/picture_handles.h"
#include "text/work_plane.h"

namespace kal {

// Where a run goes: the picture and the pixel the text's origin maps to.
struct RunTarget {
    Bitmap* bitmap = nullptr;
    Mask* mask = nullptr;
    int32_t originX = 0, originY = 0;
};

// Planes and buffers kept between the runs of one text.
struct RunScratch {
    WorkPlane glyphs, styled, spread;
    std::vector<char> chars;
    BitmapHandle colourBitmap;  // colour fonts: the run's glyphs before the shear
    MaskHandle colourMask;
};

// Draws records [begin, end) of the layout (drawn records of one line with
// equal attributes), the first one's pen at (penX, lineY) of the text.
// false when memory for a colour font's run runs out.
bool RenderRun(const Font& font, const TextLayout& layout, size_t begin, size_t end, int32_t penX, int32_t lineY,
               const RunTarget& target, RunScratch& scratch);

}  // namespace kal
