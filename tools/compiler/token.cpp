/*
 * Builds the phrase with which an error message names the token or character it stopped at. Kinds
 * with a name or number of their own are worded from the token; keywords and symbols are spelled
 * from a table indexed by their distance from Tok::And, so table and enum must stay in step.
 */
#include <cstdio>

#include "compiler/fold.h"
#include "compiler/token.h"

namespace kal::compiler {

namespace {

// How each keyword and symbol is written in a script, in the order of Tok.
const char* const kSpellings[] = {
    "And", "Or", "Not", "If", "Then", "ElseIf", "Else", "EndIf", "While", "Wend", "Repeat", "Until", "Forever",
    "For", "To", "Step", "In", "Next", "Break", "Continue", "Function", "EndFunction", "Local", "Return",
    "Label", "Gosub", "Goto", "Nil", "True", "False", "Const", "Block", "EndBlock", "Switch", "Case", "Default",
    "EndSwitch",
    "+", "-", "*", "/", "\\", "%", "^", "..", "...", ".", ",", ":",
    "=",
    "==", "<>", "<", "<=", ">", ">=", "&", "|", "~", "<<", ">>",
    "(", ")", "[", "]", "{", "}",
};
// Catches a missing or extra entry, but not two entries swapped.
static_assert(sizeof kSpellings / sizeof kSpellings[0] == static_cast<int>(Tok::RBrace) - static_cast<int>(Tok::And) + 1);

}  // namespace

std::string TokenCulprit(const Token& token) {
    switch (token.kind) {
    case Tok::Eof: return "at the end of the text";
    case Tok::Name: return "at \"" + token.text + "\"";
    case Tok::Number: return "at " + NumberToText(token.number);
    case Tok::String: return "at a string";
    case Tok::Constant: return "at #" + token.text;
    case Tok::Directive: return "at @" + token.text;
    default: break;
    }
    // If lies 3 past And and gives kSpellings[3]. The kinds before And would give a negative
    // index, so they must all return above.
    int i = static_cast<int>(token.kind) - static_cast<int>(Tok::And);
    return std::string("at \"") + kSpellings[i] + "\"";
}

std::string CharacterCulprit(int c) {
    if (c >= 0x21 && c < 0x7F) return std::string("at \"") + static_cast<char>(c) + "\"";
    char text[32];
    // Space and control bytes come here too; the mask keeps the number to two digits.
    std::snprintf(text, sizeof text, "at byte 0x%02X", c & 0xFF);
    return text;
}

}  // namespace kal::compiler
