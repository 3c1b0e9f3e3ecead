// Drawing and measuring strings with a Font.
#include <algorithm>

#include "imaging/blit.h"
#include "text/font.h"
#include "text/work_plane.h"

namespace kal {

namespace {

// The part of a w x h rectangle at (x, y) that lies inside a W x H picture,
// as the skipped columns and rows and the remaining size; false when empty.
struct Span {
    int32_t skipX = 0, skipY = 0, w = 0, h = 0;
};
bool ClipSpan(int32_t x, int32_t y, int32_t w, int32_t h, int32_t W, int32_t H, Span* s) {
    s->skipX = x < 0 ? -x : 0;
    s->skipY = y < 0 ? -y : 0;
    s->w = std::min(w - s->skipX, W - (x + s->skipX));
    s->h = std::min(h - s->skipY, H - (y + s->skipY));
    return s->w > 0 && s->h > 0;
}

void PlaneGlyph(const FontGlyphs& g, int32_t glyph, Mask& plane, int32_t x, int32_t y) {
    Span s;
    if (!ClipSpan(x, y, g.GlyphWidth(glyph), g.ySize, plane.width, plane.height, &s)) return;
    const uint8_t* src = g.charData.data() + static_cast<size_t>(s.skipY) * g.modulo;
    uint8_t* dst = plane.data + static_cast<size_t>(y + s.skipY) * plane.bytesPerRow;
    OrBitRows(src, static_cast<size_t>(g.modulo), g.GlyphOffset(glyph) + s.skipX, dst,
              static_cast<size_t>(plane.bytesPerRow), x + s.skipX, s.w, s.h);
}

void ColourGlyph(const Font& f, int32_t glyph, const GlyphTarget& t, int32_t x, int32_t y) {
    const int32_t w = f.glyphs.GlyphWidth(glyph);
    if (w == 0 || !t.bitmap) return;
    Span s;
    if (!ClipSpan(x, y, w, f.glyphs.ySize, t.bitmap->width, t.bitmap->height, &s)) return;
    const int32_t sx = f.glyphs.GlyphOffset(glyph) + s.skipX;
    BltMask(f.colourGlyphs.get(), sx, s.skipY, t.bitmap, x + s.skipX, y + s.skipY, s.w, s.h, f.colourMask.get());
    if (t.mask) CopyMaskRect(f.colourMask.get(), sx, s.skipY, t.mask, x + s.skipX, y + s.skipY, s.w, s.h, true);
}

}  // namespace

int32_t RenderGlyphs(const Font& font, const GlyphTarget& target, int32_t x, int32_t y, const char* s,
                     size_t length) {
    const FontGlyphs& g = font.glyphs;
    for (size_t i = 0; i < length; ++i) {
        const int32_t glyph = g.GlyphIndex(static_cast<uint8_t>(s[i]));
        x += g.Kern(glyph);
        if (font.kind == FontKind::Colour) ColourGlyph(font, glyph, target, x, y);
        else if (target.plane) PlaneGlyph(g, glyph, *target.plane, x, y);
        x += g.Space(glyph);
    }
    return x;
}

int32_t FontTextLength(const Font& font, const char* s, size_t length) {
    const FontGlyphs& g = font.glyphs;
    if (g.FixedWidth()) return static_cast<int32_t>(length) * g.xSize;
    int32_t width = 0;
    for (size_t i = 0; i < length; ++i) {
        const int32_t glyph = g.GlyphIndex(static_cast<uint8_t>(s[i]));
        width += g.Kern(glyph) + g.Space(glyph);
    }
    return width;
}

FontExtent FontTextExtent(const Font& font, const char* s, size_t length) {
    if (length == 0) length = 1;
    const FontGlyphs& g = font.glyphs;
    FontExtent e;
    e.width = FontTextLength(font, s, length);
    e.height = g.ySize;
    e.minY = -g.baseline;
    e.maxY = g.ySize - g.baseline - 1;
    if (g.FixedWidth()) {
        e.maxX = e.width - 1;
        return e;
    }
    int32_t x = 0, lo = 0, hi = 0;
    for (size_t i = 0; i < length; ++i) {
        const int32_t glyph = g.GlyphIndex(static_cast<uint8_t>(s[i]));
        const int32_t start = x + g.Kern(glyph);
        lo = std::min(lo, start);
        hi = std::max(hi, start + g.GlyphWidth(glyph));
        x = start + g.Space(glyph);
    }
    e.minX = lo;
    e.maxX = hi - 1;
    return e;
}

}  // namespace kal
