// Text output: printing at the cursor (Print, NPrint and the echo of line
// input), printing at a position (TextOut), and the layouts text objects
// are made from.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/error_codes.h"
#include "text/layout.h"
#include "text/render_text.h"
#include "text/text_display.h"

namespace kal {

struct ScriptState;

// PrintText's body for a ready string: kErrNoAntiAlias under ANTIALIAS; the selected
// brush is prepared; the text is laid out from the cursor within the
// margins (tags interpreted unless noTags), shown when it has something to
// show, and the cursor moves behind it. With echo, the picture is shown as
// a taken-back echo instead (line input).
ErrorCode PrintAtCursor(ScriptState* L, const std::string& text, bool noTags, TextEcho* echo = nullptr);

// TextOut: nothing for an empty or blank text; x and y may be position
// constants (resolved against the picture's size).
ErrorCode TextOutAt(ScriptState* L, int32_t x, int32_t y, const std::string& text, TextAlign alignment,
                    int32_t wrapWidth);

// Laying out and rendering a whole text as TextOut and text objects do:
// start x 0, tabs as spaces, tags interpreted. *drawn is false when the
// text has nothing visible (then nothing is rendered).
ErrorCode RenderBlock(ScriptState* L, const std::string& text, TextAlign alignment, int32_t wrapWidth,
                      bool withCells, RenderedText* out, bool* drawn);

// True when the text holds nothing but spaces, tabs and newlines.
bool IsBlankText(const std::string& text);

}  // namespace kal
