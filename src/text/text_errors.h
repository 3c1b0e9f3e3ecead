// Error codes of the text library by name. The messages are the player's
// catalogue texts (runtime/error_messages.cpp).
#pragma once

#include "runtime/error_codes.h"

namespace kal {

enum : ErrorCode {
    kErrTextOutOfMemory = 1000,         // "Out of memory!"
    kErrTagSyntax = 1018,               // "General syntax error!" (no digits after $ or 0x)
    kErrTagValueExpected = 1024,        // "Value expected!"
    kErrEmptyTextObject = 1033,         // "Cannot create empty text objects!"
    kErrTagConstantNotFound = 1042,     // "Constant not found!"
    kErrTextWrongUsage = 1055,          // "Wrong usage/parameters for this command!..."
    kErrUnderSelectBGPic = 1056,        // "This command cannot be used when SelectBGPic() is active!"
    kErrCannotOpenFont = 1064,          // composed: "Cannot open font %s with size %ld!"
    kErrTooManyTabs = 1066,             // "Internal limit encountered! Contact the author..."
    kErrUnderSelectBrush = 1082,        // "This command cannot be used when SelectBrush() is active!"
    kErrClosingBracketExpected = 1107,  // "Closing square bracket expected!"
    kErrUnderSelectMask = 1146,         // "This command cannot be used when SelectMask() is active!"
    kErrNegativeCoordinates = 1153,     // "Negative coordinates are not allowed here!"
    kErrUnderSelectAlpha = 1166,        // "This command cannot be used when SelectAlphaChannel() is active!"
    kErrTextObjectNotFound = 1174,      // "Could not find text object %ld!"
    kErrTextTooManyArguments = 1192,    // "Too many arguments for this function!"
    kErrEndDoubleBufferFirst = 1228,    // "Please end double buffering first!"
    kErrUnknownTag = 1250,              // "Text format tag after square bracket not recognized!"
    kErrTagFormat = 1251,               // "Syntax error in text format specification!"
    kErrTagArguments = 1252,            // "Not enough arguments to this text format tag!"
    kErrDefaultFont = 1253,             // "Error opening default font!"
    kErrNoAntiAlias = 1254,             // "This font type does not support anti-aliased output!"
};

}  // namespace kal
