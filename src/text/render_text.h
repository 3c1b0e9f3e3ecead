// Drawing laid-out text into a new picture: a bitmap with a mask, the text
// in runs of equal attributes, each run drawn as shadow, edge and text
// from one-bit work planes; optionally one small picture per character.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/error_codes.h"
#include "text/layout.h"
#include "imaging/picture_handles.h"

namespace kal {

// One character rendered alone, for the typewriter transition.
struct CharacterCell {
    BitmapHandle bitmap;
    MaskHandle mask;
    int32_t x = 0, y = 0;          // inside the text's picture
    int32_t width = 0, height = 0;  // the character's extent with shadow and edge
};

struct RenderedText {
    BitmapHandle bitmap;
    MaskHandle mask;
    int32_t minX = 0, minY = 0;  // the picture's left and top edge relative to the text origin
    int32_t width = 0;           // cut to the wrap width when one was given
    int32_t fullWidth = 0, height = 0;
    int32_t startX = 0;          // the start x the positions were taken from
    std::vector<CharacterCell> cells;
};

struct RenderRequest {
    const Font* font = nullptr;
    const TextLayout* layout = nullptr;
    int32_t startX = 0;
    int32_t wrapWidth = 0;
    TextAlign alignment = TextAlign::Left;
    bool withCells = false;
};

// RenderText. The layout must hold at least one record that is drawn.
// kErrOutOfMemory when memory runs out (nothing is left allocated).
ErrorCode RenderText(const RenderRequest& request, RenderedText* out);

}  // namespace kal
