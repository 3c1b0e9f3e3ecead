// Laying text out into character records: positions on lines, word wrap,
// tab stops, and each character's extent with its style.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/error_codes.h"
#include "text/font.h"
#include "text/format_tags.h"
#include "text/text_state.h"

namespace kal {

// Characters of records that are not drawn.
inline constexpr uint8_t kLayoutTab = 9;
inline constexpr uint8_t kLayoutNewline = 10;
inline constexpr uint8_t kLayoutSpace = 32;
inline constexpr uint8_t kLayoutDropped = 255;  // a space that a line break swallowed

// A string's extent in its style. minX..maxX and minY..maxY are the ink box
// relative to the pen on the baseline (style included); the margins are
// what a shadow and an edge add on each side.
struct TextMeasure {
    int32_t advance = 0, height = 0;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    int32_t fullWidth = 0;  // max(advance, maxX + 1)
    int32_t marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;

    // How far the character reaches right of its advance.
    int32_t RightExtent() const { return fullWidth - advance + marginRight; }
};

// MeasureText: FontTextExtent, then BOLD (unless ANTIALIAS) adds a column,
// ITALIC its shear, EDGE and SHADOW their margins.
TextMeasure MeasureText(const Font& font, const char* s, size_t length, const TextAttributes& a);

struct LayoutChar {
    uint8_t ch = 0;
    int32_t x = 0, y = 0;  // relative to the text's start; y in multiples of the font height
    uint32_t attr = 0;     // index into the text's attribute table
    TextMeasure m;

    // A record that draws something (a space draws its underline).
    bool Drawn() const { return ch != kLayoutTab && ch != kLayoutNewline && ch != kLayoutDropped; }
    bool Visible() const { return Drawn() && ch != kLayoutSpace; }
};

struct LayoutRequest {
    const Font* font = nullptr;
    int32_t startX = 0;
    bool tabsAsSpaces = false;
    int32_t wrapWidth = 0;  // <= 0: no wrapping
    int32_t leftMargin = 0;
    const std::vector<int32_t>* tabs = nullptr;  // picture columns, ascending
};

struct TextLayout {
    StyledText text;
    std::vector<LayoutChar> chars;
    int32_t lines = 1;
};

// LayoutText over a text whose tags ApplyFormatTags has interpreted.
// kErrOutOfMemory when memory runs out.
ErrorCode LayoutText(const LayoutRequest& request, TextLayout* layout);

}  // namespace kal
