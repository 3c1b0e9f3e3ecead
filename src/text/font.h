// The Font record: a bitmap font in the disk font layout (one bit plane
// holding every glyph side by side, or a colour font's glyph picture),
// with the per-glyph tables, and the routines that draw and measure
// strings with it.
//
// Fonts are checked when they are read (disk_font.h), so every glyph lies
// inside charData and every table has hiChar - loChar + 2 entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "format/disk_font_format.h"
#include "imaging/picture_handles.h"

namespace kal {

enum class FontKind : int32_t { OnePlane = 0, Colour = 3 };

struct Font {
    std::string name;  // as asked for (compared without case)
    int32_t size = 0;  // as asked for
    int32_t height = 0;
    int32_t baseline = 0;
    FontKind kind = FontKind::OnePlane;
    bool antiAlias = false;  // no font of this system supports it
    bool builtin = false;    // the compiled-in font: never freed
    FontGlyphs glyphs;
    // Colour fonts: all glyphs in colour (modulo x 8 by ySize) and the
    // mask of every pixel that is not the key colour.
    BitmapHandle colourGlyphs;
    MaskHandle colourMask;
};

// Where RenderGlyphs draws: a one-bit plane (one-plane fonts; a Mask used
// as a plane, 1 = ink) or a bitmap with its mask (colour fonts).
struct GlyphTarget {
    Mask* plane = nullptr;
    Bitmap* bitmap = nullptr;
    Mask* mask = nullptr;
};

// Draws the string with its top-left pen position at (x, y): glyph bits are
// ORed into the plane, colour glyphs copied through their mask. Pixels
// outside the target are left out. Returns the pen position after the
// last character.
int32_t RenderGlyphs(const Font& font, const GlyphTarget& target, int32_t x, int32_t y, const char* s,
                     size_t length);

// The advance width of the string.
int32_t FontTextLength(const Font& font, const char* s, size_t length);

struct FontExtent {
    int32_t width = 0;   // FontTextLength
    int32_t height = 0;  // ySize
    int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
};
// The ink box relative to the pen position on the baseline. A string of
// length 0 measures its first byte (the terminator of an empty string).
FontExtent FontTextExtent(const Font& font, const char* s, size_t length);

}  // namespace kal
