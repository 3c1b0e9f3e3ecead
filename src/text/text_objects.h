// Text objects: text rendered once into a picture that is then displayed,
// moved, shown with transitions and turned into sprites like a brush,
// with one small picture per character for the typewriter transition.
// A text object does not change after it is made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/error_codes.h"
#include "text/render_text.h"
#include "text/text_state.h"

namespace kal {

struct ScriptState;

struct TextObject {
    TextObject* next = nullptr;
    int32_t id = 0;
    BitmapHandle bitmap;
    MaskHandle mask;
    AlphaChannelHandle alpha;  // never made: text is not anti-aliased
    int32_t width = 0, height = 0;  // the width is cut to the wrap width when one was given
    std::vector<CharacterCell> cells;
};

// Finding by number; null when absent (the caller reports
// NotFoundError(kErrTextObjectNotFound, id)).
TextObject* FindTextObject(int32_t id);

// CreateTextObject: kErrNoAntiAlias under ANTIALIAS, kErrEmptyTextObject
// for a blank text; an object of that number is freed first; then tag,
// layout and rendering errors.
ErrorCode CreateTextObject(ScriptState* L, int32_t id, const std::string& text, TextAlign alignment,
                           int32_t wrapWidth);
// DisplayTextObject: x and y may be position constants.
// kErrTextObjectNotFound when missing.
ErrorCode DisplayTextObject(int32_t id, int32_t x, int32_t y);
// FreeTextObject: the layers showing it keep a copy. kErrTextObjectNotFound
// when missing.
ErrorCode FreeTextObject(int32_t id);
void FreeAllTextObjects();

// GetAttribute's answers for text objects: #ATTRWIDTH (0) and #ATTRHEIGHT
// (1). kErrTextObjectNotFound when missing, kErrUnknownAttribute for
// another attribute.
ErrorCode TextObjectAttribute(int32_t id, int32_t attribute, int32_t* value);

}  // namespace kal
