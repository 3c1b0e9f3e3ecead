// Drawing and measuring strings with a Font.
#include <algorithm>

#include "imaging/blit.h"
#include "imaging/rect.h"
#include "text/font.h"
#include "text/work_plane.h"

namespace kal {

namespace {

// The glyph's w x ySize box drawn at (x, y), cut to the w' x h' target;
// false when nothing of it is inside. srcX and srcY are the box's first
// column and row inside the glyph.
bool ClipGlyph(int32_t x, int32_t y, int32_t w, int32_t h, int32_t targetW, int32_t targetH, BlitRect* r) {
    *r = BlitRect{0, 0, w, h, x, y};
    // Most glyphs lie inside: no cut to compute.
    if (x >= 0 && y >= 0 && x <= targetW - w && y <= targetH - h) return w > 0 && h > 0;
    // Boxes that cross an edge are cut here: a glyph 8 wide at x = -3 should keep its last 5
    // columns, with srcX 3 and dstX 0.
    return ClipBlitRect(*r, Bounds(w, h), Bounds(targetW, targetH));
}

// ORs one glyph into the plane, so ink already there from an overlapping neighbour stays.
void PlaneGlyph(const FontGlyphs& g, int32_t glyph, Mask& plane, int32_t x, int32_t y) {
    BlitRect r;
    if (!ClipGlyph(x, y, g.GlyphWidth(glyph), g.ySize, plane.width, plane.height, &r)) return;
    // Only the row goes into the byte pointers. The column is passed on as a bit offset, because
    // glyphs sit side by side in the plane and need not start on a byte boundary.
    const uint8_t* src = g.charData.data() + static_cast<size_t>(r.srcY) * g.modulo;
    uint8_t* dst = plane.data + static_cast<size_t>(r.dstY) * plane.bytesPerRow;
    OrBitRows(src, static_cast<size_t>(g.modulo), g.GlyphOffset(glyph) + r.srcX, dst,
              static_cast<size_t>(plane.bytesPerRow), r.dstX, r.w, r.h);
}

void ColourGlyph(const Font& f, int32_t glyph, const GlyphTarget& t, int32_t x, int32_t y) {
    const int32_t w = f.glyphs.GlyphWidth(glyph);
    if (w == 0 || !t.bitmap) return;
    BlitRect r;
    if (!ClipGlyph(x, y, w, f.glyphs.ySize, t.bitmap->width, t.bitmap->height, &r)) return;
    const int32_t sx = f.glyphs.GlyphOffset(glyph) + r.srcX;
    BltMask(f.colourGlyphs.get(), sx, r.srcY, t.bitmap, r.dstX, r.dstY, r.w, r.h, f.colourMask.get());
    // The same rectangle is copied from the font's mask, which keeps the target's mask in step
    // with the pixels just drawn.
    if (t.mask) CopyMaskRect(f.colourMask.get(), sx, r.srcY, t.mask, r.dstX, r.dstY, r.w, r.h, true);
}

}  // namespace

int32_t RenderGlyphs(const Font& font, const GlyphTarget& target, int32_t x, int32_t y, const char* s,
                     size_t length) {
    const FontGlyphs& g = font.glyphs;
    for (size_t i = 0; i < length; ++i) {
        const int32_t glyph = g.GlyphIndex(static_cast<uint8_t>(s[i]));
        // Kerning moves the pen before the glyph is drawn and spacing after it. With kern 1 and
        // space 8, a pen at 10 draws at 11 and ends at 19. FontTextExtent has to follow the same
        // order to match.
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
    // One byte is read even for length 0, so s must point to a readable byte.
    if (length == 0) length = 1;
    const FontGlyphs& g = font.glyphs;
    FontExtent e;
    e.width = FontTextLength(font, s, length);
    e.height = g.ySize;
    e.minY = -g.baseline;
    // Both limits are inclusive: ySize 8 with baseline 6 gives minY -6 and maxY 1, which is 8
    // rows.
    e.maxY = g.ySize - g.baseline - 1;
    if (g.FixedWidth()) {
        e.maxX = e.width - 1;
        return e;
    }
    // Starting both limits at 0 keeps the pen origin inside the box, even when the first glyph
    // starts further right.
    int32_t x = 0, lo = 0, hi = 0;
    for (size_t i = 0; i < length; ++i) {
        const int32_t glyph = g.GlyphIndex(static_cast<uint8_t>(s[i]));
        const int32_t start = x + g.Kern(glyph);
        lo = std::min(lo, start);
        // Uses the glyph's own width and not its advance, so ink reaching past the next pen
        // position still counts. hi is one past the last column, hence the -1 below.
        hi = std::max(hi, start + g.GlyphWidth(glyph));
        x = start + g.Space(glyph);
    }
    e.minX = lo;
    e.maxX = hi - 1;
    return e;
}

}  // namespace kal
