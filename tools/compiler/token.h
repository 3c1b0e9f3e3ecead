// Tokens of the script language.
#pragma once

#include <cstdint>
#include <string>

namespace kal::compiler {

enum class Tok : uint8_t {
    Eof,
    Name,       // text: lower case
    Number,     // number
    String,     // text: the bytes
    Constant,   // #NAME; text: upper case, without '#'
    Directive,  // @NAME; text: upper case, without '@'
    // keywords
    And, Or, Not, If, Then, ElseIf, Else, EndIf, While, Wend, Repeat, Until, Forever,
    For, To, Step, In, Next, Break, Continue, Function, EndFunction, Local, Return,
    Label, Gosub, Goto, Nil, True, False, Const, Block, EndBlock, Switch, Case, Default, EndSwitch,
    // symbols
    Plus, Minus, Star, Slash, Backslash, Percent, Caret, Concat, Ellipsis, Dot, Comma, Colon,
    Assign,  // '=' (assignment, and equality inside expressions)
    EqEq, NotEq, Less, LessEq, Greater, GreaterEq, Amp, Pipe, Tilde, Shl, Shr,
    LParen, RParen, LBracket, RBracket, LBrace, RBrace,
};

struct Token {
    Tok kind = Tok::Eof;
    int line = 0;  // compiled line
    bool spaceBefore = false;  // blanks, a comment or a line break came before it
    double number = 0;
    std::string text;
};

// Spelling of a token kind for "\"%s\" expected!" messages.
const char* TokenSpelling(Tok kind);
// How an error message names a token it stumbled on: at "x", at the end
// of the text.
std::string TokenCulprit(const Token& token);
// The same for a character the lexer cannot read: at "`", at byte 0x07.
std::string CharacterCulprit(int c);

}  // namespace kal::compiler
