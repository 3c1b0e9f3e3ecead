// The disk font format's plain data, shared by the player's reader and
// the toolchain's font converter: identifiers and offsets of the files,
// the style and flag bits the text code reads, a contents file entry and
// the text font fields with their glyph tables.
//
// A character c maps to glyph c - loChar; characters below loChar or above
// hiChar map to the extra last entry hiChar - loChar + 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kal {

inline constexpr uint16_t kFontContentsId = 0x0F00;
inline constexpr uint16_t kDiskFontId = 0x0F80;
// Offsets in a font file: the hunk data (pointers count from there), the
// font header's identifier and the text font fields.
inline constexpr size_t kFontHunkData = 32;
inline constexpr size_t kFontFileIdOffset = 50;
inline constexpr size_t kTextFontOffset = 110;
inline constexpr size_t kContentsNameSize = 256;
inline constexpr size_t kContentsEntrySize = kContentsNameSize + 4;
// The colour that stands for colour index 0 of a colour font: transparent.
inline constexpr uint32_t kColourFontKey = 0xEEE6D2;

struct FontContentsEntry {
    std::string fileName;  // relative to the fonts directory: "name/size"
    int32_t ySize = 0;
    int32_t style = 0;
    int32_t flags = 0;
};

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

}  // namespace kal
