// RenderRun for one-plane and colour fonts.
#include "text/render_run.h"

#include <algorithm>
#include <cstdio>

#include "imaging/blit.h"
#include "imaging/rect.h"

namespace kal {

namespace {

// The run's box relative to its first pen position: the glyphs' ink with
// their style, and the advance.
struct RunBox {
    // Both edges are inclusive and start at 0, so the box contains the first pen column: left -2
    // and right 9 give a width of 12.
    int32_t left = 0, right = 0, advance = 0;
    int32_t Width() const { return right - left + 1; }
};

// Needs at least one record, as the first one sets the pen all others are measured from. The
// advance is overwritten on each pass and ends as the last record's pen plus its advance.
RunBox MeasureRun(const TextLayout& layout, size_t begin, size_t end) {
    RunBox b;
    const int32_t pen0 = layout.chars[begin].x;
    for (size_t i = begin; i < end; ++i) {
        const LayoutChar& c = layout.chars[i];
        const int32_t rel = c.x - pen0;
        b.left = std::min(b.left, rel + c.m.minX);
        b.right = std::max(b.right, rel + c.m.maxX);
        b.advance = rel + c.m.advance;
    }
    // Widens the box to the full advance so the underline has room even past the ink: advance 10
    // with ink up to column 7 gives right = 9.
    b.right = std::max(b.right, b.advance - 1);
    return b;
}

// The italic shift of row r: baseline / 2 for the top row, one less every
// second row.
int32_t ItalicShift(const Font& f, int32_t row) { return f.baseline / 2 - row / 2; }

// Rows of the underline.
void Underline(const Font& f, WorkPlane& plane, int32_t x0, int32_t x1) {
    // With height 20 and baseline 14 the space below is 6, so two rows are set, 16 and 17. When
    // the baseline is at or one above the height, the computed row falls below the plane and the
    // clamp brings it to the last row.
    const int32_t h = f.height, b = f.baseline;
    int32_t first = b, count = 1;
    if (h - b == 1) first = b + 1;
    else if (h != b) {
        count = std::max(1, (h - b) / 3);
        first = b + count;
    }
    for (int32_t r = first; r < first + count; ++r) plane.SetSpan(std::clamp(r, 0, h - 1), x0, x1);
}

// Directions run clockwise from 0, straight up, with y growing downwards; distance 2 in direction
// 3 gives (2, 2). SetFontStyle stores the direction unchecked, so a number outside 0 to 7 is
// caught here and becomes south-east.
void ShadowOffset(const TextAttributes& a, int32_t* dx, int32_t* dy) {
    const int32_t d = a.shadowDistance;
    static const int32_t kDir[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    const int32_t dir = (a.shadowDirection >= 0 && a.shadowDirection < 8) ? a.shadowDirection : kShadowSouthEast;
    *dx = kDir[dir][0] * d;
    *dy = kDir[dir][1] * d;
}

// The plane drawn at every offset within size around (x, y): the copies
// are merged into one spread plane first (they all have the same colour).
// A copy at a negative position is skipped, as a diagnostic says.
void DrawSpread(const WorkPlane& plane, int32_t x, int32_t y, int32_t size, uint32_t rgb, const RunTarget& t,
                WorkPlane& spread) {
    // The margin of size on each side keeps the plane offsets between 0 and 2 * size. Size 1
    // merges up to nine copies in a plane two columns and two rows larger.
    spread.Reset(plane.width() + 2 * size, plane.height() + 2 * size);
    for (int32_t dy = -size; dy <= size; ++dy)
        for (int32_t dx = -size; dx <= size; ++dx) {
            if (x + dx < 0 || y + dy < 0) {
                std::fputs("ERROR! EDGEDRAW CALLED WITH NEGATIVE X/Y!\n", stdout);
                continue;
            }
            spread.OrPlane(plane, dx + size, dy + size);
        }
    // Moving back by size cancels the margin, so the middle copy lands exactly on (x, y).
    DrawPlane(spread, x - size, y - size, rgb, t.bitmap, t.mask);
}

// Later layers cover earlier ones, so the order is shadow, edge, text. With an edge the shadow is
// spread by the same size, which makes it the shadow of the edged text. Both spreads can share one
// scratch plane because each is drawn before the next resets it.
void DrawStyledPlane(const WorkPlane& plane, int32_t x, int32_t y, const TextAttributes& a, const RunTarget& t,
                     RunScratch& s) {
    if (a.Has(kStyleShadow)) {
        int32_t dx = 0, dy = 0;
        ShadowOffset(a, &dx, &dy);
        if (a.Has(kStyleEdge)) DrawSpread(plane, x + dx, y + dy, a.edgeSize, a.shadowColour, t, s.spread);
        else DrawPlane(plane, x + dx, y + dy, a.shadowColour, t.bitmap, t.mask);
    }
    if (a.Has(kStyleEdge)) DrawSpread(plane, x, y, a.edgeSize, a.edgeColour, t, s.spread);
    DrawPlane(plane, x, y, a.colour, t.bitmap, t.mask);
}

void CollectChars(const TextLayout& layout, size_t begin, size_t end, std::vector<char>* chars) {
    chars->clear();
    for (size_t i = begin; i < end; ++i) chars->push_back(static_cast<char>(layout.chars[i].ch));
}

void RenderPlaneRun(const Font& font, const TextAttributes& a, const RunBox& box, int32_t x, int32_t y,
                    const RunTarget& t, RunScratch& s) {
    const int32_t h = font.height;
    s.glyphs.Reset(box.Width(), h);
    GlyphTarget g;
    g.plane = &s.glyphs.view();
    // Starting at -box.left puts the leftmost column of the box at column 0, so ink left of the
    // pen stays inside the plane.
    RenderGlyphs(font, g, -box.left, 0, s.chars.data(), s.chars.size());
    WorkPlane* plane = &s.glyphs;
    if (a.Has(kStyleBold) || a.Has(kStyleItalic)) {
        s.styled.Reset(box.Width(), h);
        // BOLD is the same row merged twice, the second time one column further right. With
        // baseline 12, ITALIC shifts row 0 by 6, row 12 by 0 and row 15 by -1, so rows below the
        // baseline lean left.
        const int32_t passes = a.Has(kStyleBold) ? 2 : 1;
        for (int32_t r = 0; r < h; ++r) {
            const int32_t shift = a.Has(kStyleItalic) ? ItalicShift(font, r) : 0;
            for (int32_t p = 0; p < passes; ++p) s.styled.OrRowShifted(s.glyphs, r, r, shift + p);
        }
        plane = &s.styled;
    }
    // Drawn after the shear so that the line stays straight, and before the layers so that shadow
    // and edge include it.
    if (a.Has(kStyleUnderlined)) Underline(font, *plane, -box.left, -box.left + box.advance);
    DrawStyledPlane(*plane, x, y, a, t, s);
}

// Colour fonts draw their own colours: the glyphs go into a picture of the
// run first, which is copied row by row with the italic shear.
bool RenderColourRun(const Font& font, const TextAttributes& a, const RunBox& box, int32_t x, int32_t y,
                     const RunTarget& t, RunScratch& s) {
    // Shadow, edge and bold are not applied to colour glyphs. The pictures live in the scratch and
    // are replaced by the next colour run.
    const int32_t w = box.Width(), h = font.height;
    s.colourBitmap.reset(AllocBitmap(w, h));
    s.colourMask.reset(AllocMask(w, h, true));
    if (!s.colourBitmap || !s.colourMask) return false;
    GlyphTarget g;
    g.bitmap = s.colourBitmap.get();
    g.mask = s.colourMask.get();
    RenderGlyphs(font, g, -box.left, 0, s.chars.data(), s.chars.size());
    for (int32_t row = 0; row < h; ++row) {
        const int32_t shift = a.Has(kStyleItalic) ? ItalicShift(font, row) : 0;
        BlitRect r{0, row, w, 1, x + shift, y + row};
        // Each row is clipped on its own because the shear gives it its own position; a row with
        // nothing left inside the target is skipped.
        if (!ClipBlitRect(r, Bounds(w, h), Bounds(t.bitmap->width, t.bitmap->height))) continue;
        BltMask(s.colourBitmap.get(), r.srcX, r.srcY, t.bitmap, r.dstX, r.dstY, r.w, 1, s.colourMask.get());
        // The target's mask is optional here, unlike the bitmap, whose size is read for the
        // clipping.
        if (t.mask) CopyMaskRect(s.colourMask.get(), r.srcX, r.srcY, t.mask, r.dstX, r.dstY, r.w, 1, true);
    }
    if (a.Has(kStyleUnderlined)) {
        s.glyphs.Reset(w, h);
        Underline(font, s.glyphs, -box.left, -box.left + box.advance);
        // The underline has no colour in the font, so it takes the text colour, through the glyph
        // plane that colour runs otherwise leave idle.
        DrawPlane(s.glyphs, x, y, a.colour, t.bitmap, t.mask);
    }
    return true;
}

}  // namespace

// The first record's attributes style the whole run, so the range must not be empty. Adding
// box.left here is undone by the -box.left at which the glyphs start: pen 10 with left -2 draws
// the plane at 8 and the glyphs at its column 2, which is 10 again.
bool RenderRun(const Font& font, const TextLayout& layout, size_t begin, size_t end, int32_t penX, int32_t lineY,
               const RunTarget& target, RunScratch& scratch) {
    const TextAttributes& a = layout.text.table[layout.chars[begin].attr];
    const RunBox box = MeasureRun(layout, begin, end);
    CollectChars(layout, begin, end, &scratch.chars);
    const int32_t x = target.originX + penX + box.left;
    const int32_t y = target.originY + lineY;
    if (font.kind == FontKind::Colour) return RenderColourRun(font, a, box, x, y, target, scratch);
    RenderPlaneRun(font, a, box, x, y, target, scratch);
    return true;
}

}  // namespace kal
