// The Font record: a bitmap font in the disk font layout (one bit plane
// holding every glyph side by side, or a colour font's glyph picture),
// with the per-glyph tables, and the routines that draw and measure
// strings with it.
//
// A character c maps to glyph c - loChar; characters below loChar or above
// hiChar map to the extra last entry hiChar - loChar + 1. Fonts are checked
// when they are read (disk_font.h), so every glyph lies inside charData and
// every table has hiChar - loChar + 2 entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "text/picture_handles.h"

namespace kal {

enum class FontKind : int32_t { OnePlane = 0, Colour = 3 };

inline constexpr size_t kCharDataSlack = 2;

// Style and flag bits of the disk format that the text code reads.
inline constexpr int32_t kFontStyleColour = 0x40;       // Style: a colour font
inline constexpr int32_t kFontFlagProportional = 0x20;  // Flags: glyphs have their own widths

// The text font fields of the disk format, converted to host order.
struct FontGlyphs {
    int32_t ySize = 0;
    int32_t style = 0;
    int32_t flags = 0;
    int32_t xSize = 0;
    int32_t baseline = 0;
    int32_t boldSmear = 0;
    int32_t accessors = 0;
    int32_t loChar = 0;
    int32_t hiChar = 0;
    int32_t modulo = 0;             // bytes per row of charData (and of each colour plane)
    // One-plane fonts: modulo x ySize bytes, most significant bit leftmost,
    // followed by kCharDataSlack spare bytes (glyph copies read ahead).
    std::vector<uint8_t> charData;
    std::vector<uint32_t> charLoc;  // high 16 bits bit offset, low 16 bits width
    std::vector<int16_t> charSpace; // empty when absent
    std::vector<int16_t> charKern;  // empty when absent

    int32_t GlyphCount() const { return hiChar - loChar + 2; }
    int32_t GlyphIndex(uint8_t c) const {
        return (c < loChar || c > hiChar) ? hiChar - loChar + 1 : c - loChar;
    }
    int32_t GlyphOffset(int32_t g) const { return static_cast<int32_t>(charLoc[g] >> 16); }
    int32_t GlyphWidth(int32_t g) const { return static_cast<int32_t>(charLoc[g] & 0xFFFF); }
    int32_t Kern(int32_t g) const { return charKern.empty() ? 0 : charKern[g]; }
    int32_t Space(int32_t g) const { return charSpace.empty() ? xSize : charSpace[g]; }
    // Every character advances xSize and starts at its pen position.
    bool FixedWidth() const {
        return !(flags & kFontFlagProportional) && charSpace.empty() && charKern.empty();
    }
};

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
