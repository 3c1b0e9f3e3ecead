// The disk font format as the player reads it: a contents file (".font")
// listing the sizes of a font, and one font file per size (an executable
// hunk file whose data holds the font header and the glyph tables).
//
// Both parsers work on the whole file in memory and check every count and
// offset against the file's size: a file that lies gives false, never a
// read outside the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/error_codes.h"
#include "text/font.h"

namespace kal {

// The entries of a contents file (as many whole entries as the file holds);
// false when it is too short or its identifier is not kFontContentsId.
bool ParseFontContents(const uint8_t* data, size_t size, std::vector<FontContentsEntry>* entries);

// Reads a font file into font->glyphs (and the colour glyph picture of a
// colour font); sets height, baseline and kind. kOk; kErrComposedMessage for a file that
// is not a valid font; kErrOutOfMemory when memory runs out. font is left empty on
// failure.
ErrorCode ParseDiskFont(const uint8_t* data, size_t size, Font* font);

}  // namespace kal
