// The built-in 8-pixel font, "topaz.font" of size 8: 192 cells of 8 x 8
// pixels in one bit plane. Characters 32..127 use cells 0..95, 128..159
// and characters outside 32..255 the box of cell 96, 160 the blank cell 0,
// and 161..255 cells 97..191. Every character advances 8 pixels.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"
#include "text/font.h"

namespace kal {

inline constexpr const char* kBuiltinFontName = "topaz.font";
inline constexpr int32_t kBuiltinFontSize = 8;
inline constexpr int32_t kBuiltinFontCellCount = 192;
inline constexpr int32_t kBuiltinBoxCell = 96;

// The cells' rows, bit 7 = leftmost pixel (builtin_font_glyphs.cpp).
extern const uint8_t kBuiltinFontCells[kBuiltinFontCellCount][8];

// Fills font with the built-in font (name, size, glyph tables). kErrOutOfMemory when
// memory runs out.
ErrorCode MakeBuiltinFont(Font* font);

// The name and size ask for the built-in font (name compared without case).
bool IsBuiltinFontRequest(const char* name, int32_t size);

}  // namespace kal
