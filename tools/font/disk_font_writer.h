// Writing fonts in the disk font format the player reads: the font file of
// one size (an executable hunk file holding the font header and the glyph
// tables) and the contents file (".font") that lists the sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "font/font_source.h"
#include "format/disk_font_format.h"

namespace kal::fonttool {

// The extra tables of a colour font.
struct ColourPlanes {
    int32_t depth = 0;                         // 1..8
    uint8_t planePick = 0, planeOnOff = 0;
    std::vector<std::vector<uint8_t>> planes;  // depth planes of modulo x ySize bytes; unpicked ones empty
    std::vector<uint16_t> palette;             // 0x0RGB
};

// The glyph tables of a converted font: characters first..last of the
// source, their glyphs side by side in one bit plane; missing characters
// and the extra last entry use the source's fallback glyph. Proportional
// unless every advance is the same. False (with a reason) when the glyphs
// do not fit the format's 16-bit tables.
bool GlyphsFromSource(const SourceFont& source, const SourceOptions& options, FontGlyphs* out, std::string* problem);

// The bytes of a font file. charData is written for one-plane fonts;
// colour fonts pass their planes (and style with kFontStyleColour).
std::vector<uint8_t> WriteFontFile(const FontGlyphs& glyphs, const std::string& fontName,
                                   const ColourPlanes* colour = nullptr);

// The bytes of a contents file listing the entries in order.
std::vector<uint8_t> WriteFontContents(const std::vector<FontContentsEntry>& entries);
// The entries of a contents file; false when it is none.
bool ReadFontContents(const std::vector<uint8_t>& bytes, std::vector<FontContentsEntry>* entries);

}  // namespace kal::fonttool
