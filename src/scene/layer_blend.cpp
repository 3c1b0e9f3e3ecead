#include "scene/layer_blend.h"

#include <algorithm>

#include "imaging/blend_kernels.h"
#include "imaging/blit.h"
#include "imaging/copy_kernels.h"
#include "runtime/mem_buffer.h"

namespace kal {

namespace {

// One row of coverage bytes, kept between draws.
MemBuffer<uint8_t> g_row;
size_t g_rowCapacity = 0;

uint8_t* RowScratch(size_t n) {
    if (n <= g_rowCapacity) return g_row.get();
    MemBuffer<uint8_t> grown = AllocRawBuffer<uint8_t>(n);
    if (!grown) return nullptr;
    g_row = std::move(grown);
    g_rowCapacity = n;
    return g_row.get();
}

bool Bit(const Mask& m, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < m.width && y < m.height && MaskBit(m, x, y);
}

// The part of the source that can be read: the shown size, the bitmap and
// the mask or alpha channel laid over it.
Rect SourceBounds(const LayerSource& s) {
    Rect b = Intersect(Bounds(s.width, s.height), Bounds(s.bitmap->width, s.bitmap->height));
    if (s.mask) b = Intersect(b, Bounds(s.mask->width, s.mask->height));
    if (s.alpha) b = Intersect(b, Bounds(s.alpha->width, s.alpha->height));
    return b;
}

// Coverage of row j of r: the mask bit, the alpha byte or 255, scaled by
// opacity when alpha is scaled, and 0 outside the clip shape.
void CoverageRow(const LayerSource& s, const BlitRect& r, int32_t j, const ClipShape* shape, int32_t alphaLevel,
                 uint8_t* cov) {
    const int32_t sy = r.srcY + j;
    if (s.alpha) {
        const uint8_t* a = s.alpha->data + static_cast<int64_t>(sy) * s.alpha->bytesPerRow + r.srcX;
        if (alphaLevel == 255) std::copy(a, a + r.w, cov);
        else ScaleAlpha(a, cov, r.w, 1, alphaLevel);
    } else if (s.mask) {
        for (int32_t i = 0; i < r.w; ++i) cov[i] = MaskBit(*s.mask, r.srcX + i, sy) ? 255 : 0;
    } else {
        std::fill(cov, cov + r.w, uint8_t{255});
    }
    if (!shape) return;
    const int32_t ty = r.dstY + j - shape->originY;
    for (int32_t i = 0; i < r.w; ++i)
        if (!Bit(*shape->bits, r.dstX + i - shape->originX, ty)) cov[i] = 0;
}

// Runs of non-zero coverage mixed at weight k (the level blend).
void LevelBlendRuns(const uint32_t* s, uint32_t* d, const uint8_t* cov, int32_t n, int32_t k) {
    int32_t i = 0;
    while (i < n) {
        while (i < n && !cov[i]) ++i;
        const int32_t start = i;
        while (i < n && cov[i]) ++i;
        if (i > start) LevelBlendRow(s + start, d + start, k, i - start);
    }
}

// The general path: a coverage row per row of the rectangle.
void DrawByRows(const LayerSource& s, const BlitRect& r, Bitmap* dst, int32_t opacity, const ClipShape* shape) {
    uint8_t* cov = RowScratch(static_cast<size_t>(r.w));
    if (!cov) return;  // out of memory: the layer is left out of this composition
    const bool levelBlend = opacity < 255 && !s.alpha;
    for (int32_t j = 0; j < r.h; ++j) {
        CoverageRow(s, r, j, shape, opacity, cov);
        const uint32_t* sp = BitmapRow(*s.bitmap, r.srcY + j) + r.srcX;
        uint32_t* dp = BitmapRow(*dst, r.dstY + j) + r.dstX;
        if (levelBlend) LevelBlendRuns(sp, dp, cov, r.w, 255 - opacity);
        else AlphaBlendRow(sp, dp, cov, r.w);
    }
}

}  // namespace

void DrawLayerPart(const LayerSource& src, const BlitRect& rect, Bitmap* dst, int32_t opacity, const ClipShape* shape) {
    if (!src.bitmap || !dst || src.bitmap->bytesPerPixel != 4 || dst->bytesPerPixel != 4) return;
    if (opacity <= 0) return;  // fully transparent
    if (opacity > 255) opacity = 255;
    BlitRect r = rect;
    if (!ClipBlitRect(r, SourceBounds(src), Bounds(dst->width, dst->height))) return;
    if (shape && shape->bits) return DrawByRows(src, r, dst, opacity, shape);
    if (opacity == 255) {
        if (src.mask) BltMask(src.bitmap, r.srcX, r.srcY, dst, r.dstX, r.dstY, r.w, r.h, src.mask);
        else if (src.alpha) BltAlphaBitmap(src.bitmap, r.srcX, r.srcY, dst, r.dstX, r.dstY, r.w, r.h, src.alpha);
        else BltBitMap(src.bitmap, r.srcX, r.srcY, dst, r.dstX, r.dstY, r.w, r.h);
        return;
    }
    if (src.alpha) return DrawByRows(src, r, dst, opacity, nullptr);
    BltBlend(src.bitmap, r.srcX, r.srcY, dst, r.dstX, r.dstY, r.w, r.h, opacity, src.mask, nullptr, 0, 0);
}

void FreeLayerBlendScratch() {
    g_row.reset();
    g_rowCapacity = 0;
}

}  // namespace kal
