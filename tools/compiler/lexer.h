// Turns the text of one source file into tokens. Keywords and names are
// case-insensitive (names come out in lower case); comments run from ';' or
// "//" to the end of the line, or between "/*" and "*/".
#pragma once

#include <string>

#include "compiler/token.h"
#include "runtime/error_codes.h"

namespace kal::compiler {

class Lexer {
public:
    // Token lines are compiledBase + the line in this text.
    Lexer(std::string text, int compiledBase);

    Token Next();  // throws CompileFailure on malformed input

    // Skips blanks and comments; true when nothing but them is left on the
    // current line (the line break itself is not consumed).
    bool RestOfLineBlank();

    int localLine() const { return line_; }
    int compiledLine() const { return base_ + line_; }
    // Number of lines of the text (a final line break ends the last line).
    int lineCount() const { return lineCount_; }
    // Shifts the compiled numbering of the lines still to come.
    void AddBase(int n) { base_ += n; }
    // Compiled line of the last line of the text.
    int lastCompiledLine() const { return base_ + lineCount_; }

private:
    int Peek(size_t ahead = 0) const;
    void SkipBlanksAndComments(bool stopAtNewline);
    Token MakeNumber(double value);
    Token LexNumber();
    Token LexHex(size_t digitsStart);
    Token LexBinary();
    // The bytes between a quote and its partner, escapes resolved.
    std::string LexQuoted(char quote, int quoteLine);
    Token LexString();
    Token LexCharacter();
    int LexEscape(int quoteLine);
    Token LexWord(Tok marker);
    void Fail(ErrorCode code, const std::string& arg = {}) const;

    std::string text_;
    size_t pos_ = 0;
    int line_ = 1;
    int base_ = 0;
    int lineCount_ = 0;
    bool lastEndsOperand_ = false;  // previous token can end an operand ('%' is then an operator)
};

// Longest name a script may use.
inline constexpr size_t kMaxNameLength = 64;

}  // namespace kal::compiler
