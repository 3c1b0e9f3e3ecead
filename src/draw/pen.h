// The pen: how a shape's coverage becomes pixels. It lays a colour (or the
// pixels of a fill picture) onto a bitmap at an opacity, sets the bits of
// the picture's mask or builds up its alpha channel, and skips the pixels
// outside the clip rectangle or on a clear bit of the clip shape.
//
// Per channel a pixel becomes d + (((c - d) * a) >> 8) (arithmetic shift);
// a = 255 writes the colour. On a picture with an alpha channel a pixel
// whose alpha is still 0 takes the colour outright and alpha a; over an
// existing one the colour is blended by a and the alpha becomes
// t + a * (255 - t) / 255 (the new layer over what is there).
#pragma once

#include <cstdint>

#include "draw/coverage.h"
#include "imaging/picture_handles.h"
#include "imaging/rect.h"
#include "imaging/bitmap.h"

namespace kal {

struct PenTarget {
    Bitmap* bitmap = nullptr;
    Mask* mask = nullptr;           // bits set where drawn
    AlphaChannel* alpha = nullptr;  // built up where drawn
    Rect clip;                      // pixels outside are skipped
    const Mask* clipShape = nullptr;  // bit (x - clipShapeX, y - clipShapeY) must be 1
    int32_t clipShapeX = 0, clipShapeY = 0;
};

struct Pen {
    uint32_t colour = 0;             // 0xRRGGBB
    int32_t opacity = 255;           // 255 - transparency
    const Bitmap* source = nullptr;  // pixel colours instead of colour, its top-left at sourceX/Y
    int32_t sourceX = 0, sourceY = 0;
};

// The opacity of a drawing colour: 255 minus its transparency byte.
inline int32_t OpacityOf(uint32_t colour) { return 255 - static_cast<int32_t>(colour >> 24); }

// One channel-wise blend of colour c over d by a (0..255).
inline uint32_t BlendPixel(uint32_t d, uint32_t c, int32_t a) {
    if (a >= 255) return c & 0xFFFFFF;
    auto ch = [&](int shift) {
        const int32_t dv = static_cast<int32_t>((d >> shift) & 0xFF), cv = static_cast<int32_t>((c >> shift) & 0xFF);
        return static_cast<uint32_t>(dv + (((cv - dv) * a) >> 8)) & 0xFF;
    };
    return ch(16) << 16 | ch(8) << 8 | ch(0);
}

// Lays the coverage with its top-left at (x, y) of the target: coverage c
// at the pen's opacity x c / 255.
void PlotCoverage(const CoverageView& cov, int32_t x, int32_t y, const Pen& pen, PenTarget& target);
// One pixel at an opacity (lines).
void PlotPenPixel(int32_t x, int32_t y, int32_t opacity, const Pen& pen, PenTarget& target);

}  // namespace kal
