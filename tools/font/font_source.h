// A font to convert, as FreeType rasterises it: bitmap fonts (BDF, PCF,
// also gzip-compressed) at their own size, outline fonts (TrueType,
// OpenType) at a chosen size, each glyph as a one-bit picture with its
// position against the pen and its advance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kal::fonttool {

struct SourceGlyph {
    bool present = false;  // the font has a glyph for the character
    int32_t advance = 0;   // pixels to the next pen position
    int32_t left = 0;      // first column relative to the pen
    int32_t top = 0;       // rows above the baseline (the top row is top - 1 above it)
    int32_t width = 0, rows = 0;
    std::vector<uint8_t> pixels;  // width x rows, 1 = ink
    bool Ink(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x] != 0; }
};

struct SourceOptions {
    // The line height wanted. Bitmap fonts: 0 takes the font's own size,
    // another value must be one of its sizes. Outline fonts: the glyphs are
    // rendered at the largest size whose characters fit this height.
    int32_t height = 0;
    // Outline fonts only: render at exactly this many pixels per em instead.
    int32_t em = 0;
    int32_t first = 32, last = 255;  // character codes (Latin-1) to convert
};

struct SourceFont {
    bool scalable = false;
    int32_t em = 0;       // pixels per em it was rendered at (outline fonts)
    int32_t ascent = 0;   // rows above the baseline
    int32_t descent = 0;  // rows below it
    std::vector<SourceGlyph> glyphs;  // index code - first
    SourceGlyph fallback;             // the font's glyph for missing characters
};

// False with a message in *problem when the file cannot be read as a font
// or the options do not fit it.
bool LoadSourceFont(const std::string& path, const SourceOptions& options, SourceFont* out, std::string* problem);

}  // namespace kal::fonttool
