// Where rendered text goes: the one place that shows a text picture on the
// current drawing target, and the echo of line input that can be taken
// back character by character.
//
// With layers enabled a picture becomes a PRINT or TEXTOUT layer (the layer
// takes it over); otherwise it is drawn onto the window and the display
// background, or into the selected brush, mask or alpha channel.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"
#include "text/render_text.h"

namespace kal {

// Layer kinds of text pictures and text objects (object type numbers).
enum class TextLayerKind : int32_t { TextObject = 8, TextOut = 9, Print = 11 };

// Shows the picture with its top-left corner at (x, y).
ErrorCode ShowTextPicture(TextLayerKind kind, RenderedText&& picture, int32_t x, int32_t y);

// A picture shown on the display that can be taken back: a PRINT layer
// with layers enabled, else drawn with what it covered of the display
// background kept.
struct TextEcho {
    bool layered = false;
    int32_t x = 0, y = 0;
    BitmapHandle covered;
};
// Shows the picture like ShowTextPicture and remembers how in *echo. kErrOutOfMemory
// when the copy of the covered part cannot be made.
ErrorCode ShowTextEcho(RenderedText&& picture, int32_t x, int32_t y, TextEcho* echo);
// Removes the echo: its layer (the topmost PRINT layer; refresh: redraw
// its rectangle), or puts back what it covered on the display background
// and the window.
void TakeBackTextEcho(const TextEcho& echo, bool refresh);

}  // namespace kal
