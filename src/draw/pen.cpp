#include "draw/pen.h"

#include <algorithm>

#include "draw/coverage_scan.h"
#include "imaging/copy_kernels.h"

namespace kal {

namespace {

bool ShapeAllows(const PenTarget& t, int32_t x, int32_t y) {
    if (!t.clipShape) return true;
    const int32_t sx = x - t.clipShapeX, sy = y - t.clipShapeY;
    if (sx < 0 || sy < 0 || sx >= t.clipShape->width || sy >= t.clipShape->height) return false;
    return MaskBit(*t.clipShape, sx, sy);
}

uint32_t ColourAt(const Pen& pen, int32_t x, int32_t y) {
    if (!pen.source) return pen.colour & 0xFFFFFF;
    const int32_t sx = x - pen.sourceX, sy = y - pen.sourceY;
    if (sx < 0 || sy < 0 || sx >= pen.source->width || sy >= pen.source->height) return pen.colour & 0xFFFFFF;
    return BitmapRow(*pen.source, sy)[sx] & 0xFFFFFF;
}

// One pixel that passed the clip tests.
void Put(int32_t x, int32_t y, int32_t a, uint32_t colour, PenTarget& t) {
    uint32_t& px = BitmapRow(*t.bitmap, y)[x];
    if (t.alpha) {
        uint8_t& al = t.alpha->data[static_cast<int64_t>(y) * t.alpha->bytesPerRow + x];
        if (al == 0) {
            px = colour;
            al = static_cast<uint8_t>(a);
        } else {
            px = BlendPixel(px, colour, a);
            al = static_cast<uint8_t>(al + a * (255 - al) / 255);
        }
        return;
    }
    px = BlendPixel(px, colour, a);
    if (t.mask) SetMaskBit(*t.mask, x, y, true);
}

// The common case: a solid opaque colour on a plain bitmap. Empty coverage
// is skipped and runs of full coverage filled as one run of words, both
// found a vector at a time; only the soft edge is blended pixel by pixel.
// The edge moves little from row to row, so each edge pixel asks for the
// pixel below it in the row after next (ahead, null near the bottom): its
// read then rarely waits for memory.
void SolidRow(const uint8_t* cov, uint32_t* px, const uint32_t* ahead, int32_t n, uint32_t colour) {
    for (int32_t i = SkipCoverageRun(cov, 0, n, 0); i < n; i = SkipCoverageRun(cov, i, n, 0)) {
        if (cov[i] == 255) {
            const int32_t end = SkipCoverageRun(cov, i + 1, n, 255);
            FillWords(px + i, static_cast<size_t>(end - i), colour);
            i = end;
        } else {
            if (ahead) __builtin_prefetch(ahead + i, 1);
            px[i] = BlendPixel(px[i], colour, cov[i]);
            ++i;
        }
    }
}

}  // namespace

void PlotCoverage(const CoverageView& cov, int32_t x, int32_t y, const Pen& pen, PenTarget& t) {
    const Rect area = Intersect(Intersect(Rect{x, y, cov.width, cov.height}, t.clip),
                                Rect{0, 0, t.bitmap->width, t.bitmap->height});
    if (area.Empty() || pen.opacity <= 0) return;
    const bool solid = !t.alpha && !t.mask && !t.clipShape && !pen.source && pen.opacity >= 255;
    for (int32_t ty = area.y; ty < area.Bottom(); ++ty) {
        // The coverage columns of this row to read: the area, narrowed to
        // the row's span when the rasteriser gave one.
        int32_t from = area.x - x, to = from + area.width;
        if (cov.spans) {
            from = std::max(from, cov.spans[ty - y].begin);
            to = std::min(to, cov.spans[ty - y].end);
        }
        if (from >= to) continue;
        const int32_t n = to - from;
        const uint8_t* c = cov.data + static_cast<int64_t>(ty - y) * cov.width + from;
        uint32_t* row = BitmapRow(*t.bitmap, ty) + x + from;
        if (solid) {
            const uint32_t* ahead = ty + 2 < area.Bottom() ? BitmapRow(*t.bitmap, ty + 2) + x + from : nullptr;
            SolidRow(c, row, ahead, n, pen.colour & 0xFFFFFF);
            continue;
        }
        for (int32_t i = SkipCoverageRun(c, 0, n, 0); i < n; i = SkipCoverageRun(c, i + 1, n, 0)) {
            const int32_t tx = x + from + i;
            if (!ShapeAllows(t, tx, ty)) continue;
            const int32_t a = pen.opacity * c[i] / 255;
            if (a > 0) Put(tx, ty, a, ColourAt(pen, tx, ty), t);
        }
    }
}

void PlotPenPixel(int32_t x, int32_t y, int32_t opacity, const Pen& pen, PenTarget& t) {
    if (opacity <= 0 || !t.clip.Contains(Rect{x, y, 1, 1}) || x < 0 || y < 0 || x >= t.bitmap->width || y >= t.bitmap->height)
        return;
    if (!ShapeAllows(t, x, y)) return;
    Put(x, y, std::min(opacity, 255), ColourAt(pen, x, y), t);
}

}  // namespace kal
