// The inline format tags of printed text: "[b]bold[/b]", "[color=$FF0000]",
// "[shadow=#BLACK,2,#SHDWEAST]" ... Tags change the attributes of the
// characters that follow them; "[[" and "]]" stand for the brackets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/error_codes.h"
#include "text/text_state.h"

namespace kal {

struct ScriptState;

// A text with the attributes of every character: attr[i] indexes table,
// which holds each distinct attribute set once.
struct StyledText {
    std::vector<uint8_t> chars;
    std::vector<uint32_t> attr;
    std::vector<TextAttributes> table;
};

// Interprets the tags of text (unless noTags, which takes every byte as it
// is) starting from the attributes start. Constants in tag values are
// looked up in L's constants (L may be null: then none exist). Errors:
// kErrUnknownFormatTag for an unknown tag; kErrFormatTagSyntax for a single
// ']' or a colour popped from an empty stack; kErrClosingSquareBracketExpected;
// kErrFormatTagArguments for [color] without a value; kErrWrongUsage for a
// shadow distance or edge size out of range; kErrConstantNotFound,
// kErrValueExpected and kErrSyntax for bad values.
ErrorCode ApplyFormatTags(ScriptState* L, const char* text, size_t length, const TextAttributes& start, bool noTags,
                          StyledText* out);

}  // namespace kal
