// The text library's state: the text style, the print cursor with its
// margins and tab stops, and the current font. It lives from the opening
// of the text library to the end of the program. Script thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/error_codes.h"
#include "text/font.h"

namespace kal {

// Style flags (the script constants of the same names).
enum TextStyleFlag : int32_t {
    kStyleNormal = 1,
    kStyleBold = 2,
    kStyleItalic = 4,
    kStyleUnderlined = 8,
    kStyleAntiAlias = 16,
    kStyleShadow = 32,
    kStyleEdge = 64,
};

// Shadow directions (#SHDWNORTH ... #SHDWNORTHWEST).
enum ShadowDirection : int32_t {
    kShadowNorth = 0,
    kShadowNorthEast = 1,
    kShadowEast = 2,
    kShadowSouthEast = 3,
    kShadowSouth = 4,
    kShadowSouthWest = 5,
    kShadowWest = 6,
    kShadowNorthWest = 7,
};

inline constexpr int32_t kMinShadowDistance = 1, kMaxShadowDistance = 64;
inline constexpr int32_t kMinEdgeSize = 1, kMaxEdgeSize = 8;
inline constexpr size_t kMaxTabStops = 32;

// The attributes a character is drawn with.
struct TextAttributes {
    int32_t flags = kStyleNormal;
    uint32_t colour = 0xFFFFFF;
    uint32_t shadowColour = 0x000000;
    uint32_t edgeColour = 0x0093DD;
    int32_t shadowDistance = 4;
    int32_t shadowDirection = kShadowSouthEast;
    int32_t edgeSize = 2;

    bool Has(int32_t flag) const { return (flags & flag) != 0; }
    bool operator==(const TextAttributes&) const = default;
};

// Alignment of TextOut and text objects (the position constants).
enum class TextAlign : int32_t { Left = -90000, Center = -100000, Right = -80000 };
// Any other value aligns left.
TextAlign AlignmentFrom(int32_t value);

struct TextCursor {
    int32_t x = 0, y = 0;
    int32_t leftMargin = 0, rightMargin = 0;  // inclusive picture columns
    std::vector<int32_t> tabs;                // picture columns, ascending
};

struct TextState {
    TextAttributes style;
    TextCursor cursor;
    Font builtin;                  // DefaultFont, never freed while the program runs
    std::unique_ptr<Font> loaded;  // the current font when it is not the built-in one
    bool started = false;

    const Font& CurrentFont() const { return loaded ? *loaded : builtin; }
};
TextState& Text();

// The opening of the text library: the built-in font becomes the default
// and current font (kErrOutOfMemory, or kErrDefaultFont when it cannot be made), the cursor and
// margins go on the attribute bus (tags 5..8), and the text objects and
// fonts are released in their shutdown stage. Safe to call again.
ErrorCode StartText();
// Frees the text objects and the loaded font; the state goes back to its
// start values (shutdown, tests).
void StopText();

// SetFont: the style flags go back to NORMAL; a different name or size
// frees the loaded font, selects the built-in one and loads the new one.
// On failure the built-in font stays selected and the error is returned.
ErrorCode SelectFont(const char* name, int32_t size);

// SetMargins: kErrWrongUsage when left >= right; left below 0 becomes 0, right is
// cut to the target picture's width - 1; the cursor moves to (left, 0).
ErrorCode SetTextMargins(int32_t left, int32_t right);
// Locate: x outside the margins becomes the left margin.
void LocateCursor(int32_t x, int32_t y);
// AddTab for one stop: kErrNegativeCoords when negative, kErrInternalLimit beyond 32 stops.
ErrorCode AddTabStop(int32_t position);

}  // namespace kal
