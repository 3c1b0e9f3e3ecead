/*
 * Scans the script text byte by byte and hands out one token per call of Next, which skips blanks
 * and comments, looks at the first character and passes words, numbers and quoted text to a helper
 * for each. The helpers share the read position pos_ and leave it just past what they consumed.
 * Line numbers come from line_, which has to grow with every line break passed, plus the shiftable
 * base_. One bit of history, lastEndsOperand_, decides how '%' is read, so tokens must be taken in
 * source order. Malformed input ends the scan with a CompileFailure.
 */
#include "compiler/lexer.h"

#include <cctype>
#include <cstdlib>
#include <unordered_map>

#include "compiler/diagnostics.h"

namespace kal::compiler {

namespace {

// Keys must be lower case, because LexWord lowers a word before looking it up. The table is built
// once, on the first call.
const std::unordered_map<std::string, Tok>& Keywords() {
    static const std::unordered_map<std::string, Tok> table = {
        {"and", Tok::And}, {"or", Tok::Or}, {"not", Tok::Not}, {"if", Tok::If}, {"then", Tok::Then},
        {"elseif", Tok::ElseIf}, {"else", Tok::Else}, {"endif", Tok::EndIf}, {"while", Tok::While},
        {"wend", Tok::Wend}, {"repeat", Tok::Repeat}, {"until", Tok::Until}, {"forever", Tok::Forever},
        {"for", Tok::For}, {"to", Tok::To}, {"step", Tok::Step}, {"in", Tok::In}, {"next", Tok::Next},
        {"break", Tok::Break}, {"continue", Tok::Continue}, {"function", Tok::Function},
        {"endfunction", Tok::EndFunction}, {"local", Tok::Local}, {"return", Tok::Return},
        {"label", Tok::Label}, {"gosub", Tok::Gosub}, {"goto", Tok::Goto}, {"nil", Tok::Nil},
        {"true", Tok::True}, {"false", Tok::False}, {"const", Tok::Const}, {"block", Tok::Block},
        {"endblock", Tok::EndBlock}, {"switch", Tok::Switch}, {"case", Tok::Case},
        {"default", Tok::Default}, {"endswitch", Tok::EndSwitch},
    };
    return table;
}

// Plain ASCII ranges, independent of the locale. The -1 that Peek gives at the end of the text
// fails these tests, which is what stops the scanning loops.
bool IsNameStart(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(int c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
int HexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Tokens after which an operand has ended, so '%' is the remainder operator.
bool EndsOperand(Tok t) {
    switch (t) {
    case Tok::Name: case Tok::Number: case Tok::String: case Tok::Constant: case Tok::RParen:
    case Tok::RBracket: case Tok::RBrace: case Tok::Nil: case Tok::True: case Tok::False:
        return true;
    default:
        return false;
    }
}

}  // namespace

Lexer::Lexer(std::string text, int compiledBase) : text_(std::move(text)), base_(compiledBase) {
    // Skipped bytes stay in text_, so offsets still count from the real start of the text.
    if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;  // a UTF-8 byte order mark
    int breaks = 0;
    for (char c : text_) breaks += c == '\n';
    // "a\nb" and "a\nb\n" both have two lines, and an empty text has none.
    lineCount_ = (text_.empty() || text_.back() == '\n') ? breaks : breaks + 1;
}

int Lexer::Peek(size_t ahead) const {
    size_t at = pos_ + ahead;
    // The cast keeps bytes from 128 up positive, so -1 can only mean the end of the text.
    return at < text_.size() ? static_cast<unsigned char>(text_[at]) : -1;
}

// Reports the current line. Errors that belong to an earlier line, such as an unclosed comment,
// throw CompileFailure directly with the line saved at the start.
void Lexer::Fail(ErrorCode code, const std::string& arg) const { throw CompileFailure(code, compiledLine(), arg); }

// With stopAtNewline set, a line break outside a block comment is left unread; breaks inside a
// block comment are still consumed and counted.
void Lexer::SkipBlanksAndComments(bool stopAtNewline) {
    for (;;) {
        int c = Peek();
        if (c == '\n') {
            if (stopAtNewline) return;
            ++line_;
            ++pos_;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++pos_;
        } else if (c == ';' || (c == '/' && Peek(1) == '/')) {
            while (Peek() != -1 && Peek() != '\n') ++pos_;
        } else if (c == '/' && Peek(1) == '*') {
            int startLine = compiledLine();
            // Steps over both opening characters, so the star of the opening mark cannot also
            // serve as part of the closing one. Comments do not nest: the first closing mark ends
            // them.
            pos_ += 2;
            for (;;) {
                if (Peek() == -1) throw CompileFailure(kErrCommentStructure, startLine);  // unterminated comment
                if (Peek() == '*' && Peek(1) == '/') {
                    pos_ += 2;
                    break;
                }
                if (Peek() == '\n') ++line_;
                ++pos_;
            }
        } else {
            return;
        }
    }
}

bool Lexer::RestOfLineBlank() {
    SkipBlanksAndComments(true);
    return Peek() == -1 || Peek() == '\n';
}

Token Lexer::MakeNumber(double value) {
    Token t;
    t.kind = Tok::Number;
    t.line = compiledLine();
    t.number = value;
    return t;
}

Token Lexer::Next() {
    size_t before = pos_;
    SkipBlanksAndComments(false);
    bool spaced = pos_ != before || pos_ == 0;
    Token t;
    t.line = compiledLine();
    int c = Peek();
    // The line in t was taken before the token is consumed; the lambda advances pos_ and returns a
    // copy of t.
    auto simple = [&](Tok kind, size_t length) {
        pos_ += length;
        t.kind = kind;
        return t;
    };
    Token result;
    if (c == -1) {
        result = simple(Tok::Eof, 0);
    } else if (IsNameStart(c)) {
        result = LexWord(Tok::Name);
    } else if (IsDigit(c) || (c == '.' && IsDigit(Peek(1)))) {
        // A point directly followed by a digit starts a number, so .5 comes here while ".."
        // reaches the switch.
        result = LexNumber();
    } else {
        switch (c) {
        case '"': result = LexString(); break;
        case '\'': result = LexCharacter(); break;
        // pos_ is already past '$' when it is passed on, so LexHex counts digits only.
        case '$': ++pos_; result = LexHex(pos_); break;
        case '#':
            ++pos_;
            if (!IsNameStart(Peek())) Fail(kErrSyntax);
            result = LexWord(Tok::Constant);
            break;
        case '@':
            ++pos_;
            if (!IsNameStart(Peek())) Fail(kErrSyntax);
            result = LexWord(Tok::Directive);
            break;
        case '%':
            // After an operand, as in "a %10", this is a remainder by 10; in "x = %10" it is the
            // binary number 2.
            if (!lastEndsOperand_ && (Peek(1) == '0' || Peek(1) == '1')) {
                result = LexBinary();
            } else {
                result = simple(Tok::Percent, 1);
            }
            break;
        case '+': result = simple(Tok::Plus, 1); break;
        case '-': result = simple(Tok::Minus, 1); break;
        case '*':
            // A second star after the slash means a multiplication followed directly by a block
            // comment, which is allowed.
            if (Peek(1) == '/' && Peek(2) != '*') Fail(kErrCommentStructure);  // "*/" without "/*"
            result = simple(Tok::Star, 1);
            break;
        case '/': result = simple(Tok::Slash, 1); break;
        case '\\': result = simple(Tok::Backslash, 1); break;
        case '^': result = simple(Tok::Caret, 1); break;
        case ',': result = simple(Tok::Comma, 1); break;
        case ':': result = simple(Tok::Colon, 1); break;
        case '&': result = simple(Tok::Amp, 1); break;
        case '|': result = simple(Tok::Pipe, 1); break;
        case '(': result = simple(Tok::LParen, 1); break;
        case ')': result = simple(Tok::RParen, 1); break;
        case '[': result = simple(Tok::LBracket, 1); break;
        case ']': result = simple(Tok::RBracket, 1); break;
        case '{': result = simple(Tok::LBrace, 1); break;
        case '}': result = simple(Tok::RBrace, 1); break;
        case '.':
            // Longest spelling first; testing for one or two points earlier would split "...".
            if (Peek(1) == '.' && Peek(2) == '.') result = simple(Tok::Ellipsis, 3);
            else if (Peek(1) == '.') result = simple(Tok::Concat, 2);
            else result = simple(Tok::Dot, 1);
            break;
        case '=': result = Peek(1) == '=' ? simple(Tok::EqEq, 2) : simple(Tok::Assign, 1); break;
        case '~': result = Peek(1) == '=' ? simple(Tok::NotEq, 2) : simple(Tok::Tilde, 1); break;
        case '<':
            if (Peek(1) == '=') result = simple(Tok::LessEq, 2);
            else if (Peek(1) == '>') result = simple(Tok::NotEq, 2);
            else if (Peek(1) == '<') result = simple(Tok::Shl, 2);
            else result = simple(Tok::Less, 1);
            break;
        case '>':
            if (Peek(1) == '=') result = simple(Tok::GreaterEq, 2);
            else if (Peek(1) == '>') result = simple(Tok::Shr, 2);
            else result = simple(Tok::Greater, 1);
            break;
        default:
            throw CompileFailure(kErrUnexpectedSymbol, compiledLine(), {}, CharacterCulprit(c));  // "Unexpected symbol!"
        }
    }
    // Runs for every token returned, whichever helper made it, since the next '%' depends on it.
    lastEndsOperand_ = EndsOperand(result.kind);
    result.spaceBefore = spaced;
    return result;
}

// A Name marker gives a lower-case name or a keyword. Other markers give upper-case text with no
// keyword lookup, so "#if" becomes the constant IF. The caller has already skipped the prefix,
// which therefore counts neither in the text nor towards the length limit.
Token Lexer::LexWord(Tok marker) {
    size_t start = pos_;
    while (IsNameChar(Peek())) ++pos_;
    std::string word = text_.substr(start, pos_ - start);
    if (word.size() > kMaxNameLength) Fail(kErrNameTooLong);
    Token t;
    t.line = compiledLine();
    t.kind = marker;
    if (marker == Tok::Name) {
        for (char& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        auto kw = Keywords().find(word);
        if (kw != Keywords().end()) t.kind = kw->second;
    } else {
        for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    t.text = std::move(word);
    return t;
}

Token Lexer::LexNumber() {
    if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
        pos_ += 2;
        return LexHex(pos_);
    }
    size_t start = pos_;
    while (IsDigit(Peek())) ++pos_;
    // A point followed by another is left unread, so "1..2" reaches the concatenation error below,
    // while "1." is accepted as 1.
    if (Peek() == '.' && Peek(1) != '.') {
        ++pos_;
        while (IsDigit(Peek())) ++pos_;
        if (Peek() == '.' && Peek(1) != '.') Fail(kErrFloatFormat);  // 1.2.3
    }
    if (Peek() == 'e' || Peek() == 'E') {
        ++pos_;
        if (Peek() == '+' || Peek() == '-') ++pos_;
        // An exponent needs a digit: 1e5 is accepted, "1e+" fails.
        if (!IsDigit(Peek())) Fail(kErrFloatFormat);
        while (IsDigit(Peek())) ++pos_;
    }
    if (IsNameChar(Peek())) Fail(kErrFloatFormat);  // 12abc
    if (Peek() == '.' && Peek(1) == '.') Fail(kErrNumberConcatenation);  // 1..2
    std::string digits = text_.substr(start, pos_ - start);
    // The checks above have fixed the number's form, so strtod gets only characters it can use and
    // its end pointer is not needed.
    return MakeNumber(std::strtod(digits.c_str(), nullptr));
}

// digitsStart is the offset of the first digit, after "$" or "0x". For 1A the value goes from 1 to
// 1 * 16 + 10 = 26.
Token Lexer::LexHex(size_t digitsStart) {
    double value = 0;
    while (HexValue(Peek()) >= 0) {
        value = value * 16 + HexValue(Peek());
        ++pos_;
    }
    size_t count = pos_ - digitsStart;
    if (Peek() == '.' && Peek(1) != '.') Fail(kErrHexDecimalPoint);  // decimal point in a hexadecimal value
    // Leading zeros count towards the eight digits. Eight digits give at most 4294967295, which a
    // double holds exactly. The name test rejects a tail such as the G in $12G.
    if (count == 0 || count > 8 || IsNameChar(Peek())) Fail(kErrHexFormat);
    if (Peek() == '.' && Peek(1) == '.') Fail(kErrNumberConcatenation);
    return MakeNumber(value);
}

// Next calls this only when a 0 or 1 follows the '%', so there is at least one digit. %101 goes
// through 1 and 2 to 5; %12 fails because the 2 is left over.
Token Lexer::LexBinary() {
    ++pos_;  // '%'
    double value = 0;
    size_t count = 0;
    while (Peek() == '0' || Peek() == '1') {
        value = value * 2 + (Peek() - '0');
        ++pos_;
        ++count;
    }
    if (count > 32 || IsNameChar(Peek())) Fail(kErrFloatFormat);
    if (Peek() == '.' && Peek(1) == '.') Fail(kErrNumberConcatenation);
    return MakeNumber(value);
}

// Entered with pos_ on the backslash and left just past the escape. The result is one byte value
// from 0 to 255.
int Lexer::LexEscape(int quoteLine) {
    ++pos_;  // backslash
    int c = Peek();
    if (c == -1 || c == '\n') throw CompileFailure(kErrUnterminatedString, quoteLine);
    ++pos_;
    switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'v': return '\v';
    case '\\': return '\\';
    case '"': return '"';
    case '\'': return '\'';
    case 'x': {
        int hi = HexValue(Peek());
        int lo = HexValue(Peek(1));
        // At the end of the text Peek gives -1 and HexValue turns that into -1, so a cut-off
        // escape fails here too.
        if (hi < 0 || lo < 0) Fail(kErrHexFormat);
        pos_ += 2;
        return hi * 16 + lo;
    }
    default:
        if (IsDigit(c)) {
            int value = c - '0';
            // The first digit is already consumed, so at most two more are taken: \065 gives 65,
            // and \1234 gives 123 followed by a plain 4.
            for (int i = 0; i < 2 && IsDigit(Peek()); ++i) {
                value = value * 10 + (Peek() - '0');
                ++pos_;
            }
            if (value > 255) Fail(kErrAsciiCodeRange);
            return value;
        }
        Fail(kErrUnknownEscape);  // unknown escape
    }
    // Fail throws but is not declared noreturn, so the function still ends with a return.
    return 0;
}

// Expects pos_ on the opening quote and leaves it after the closing one. A raw line break is an
// error, reported at the opening line.
std::string Lexer::LexQuoted(char quote, int quoteLine) {
    ++pos_;
    std::string bytes;
    for (;;) {
        int c = Peek();
        if (c == -1 || c == '\n') throw CompileFailure(kErrUnterminatedString, quoteLine);
        if (c == quote) {
            ++pos_;
            return bytes;
        }
        if (c == '\\') {
            // LexEscape moves pos_ itself, so only the plain branch advances it. An escaped quote
            // is consumed there and never compared with the closing one.
            bytes.push_back(static_cast<char>(LexEscape(quoteLine)));
        } else {
            bytes.push_back(static_cast<char>(c));
            ++pos_;
        }
    }
}

Token Lexer::LexString() {
    int quoteLine = compiledLine();
    Token t;
    t.kind = Tok::String;
    t.line = quoteLine;
    t.text = LexQuoted('"', quoteLine);
    return t;
}

// Yields a Number token: 'A' is 65. The limit is one byte, so a character that takes several bytes
// in UTF-8 is too long.
Token Lexer::LexCharacter() {
    std::string bytes = LexQuoted('\'', compiledLine());
    if (bytes.empty()) Fail(kErrEmptyCharConstant);
    if (bytes.size() > 1) Fail(kErrCharConstantTooLong);
    // Without the cast, a byte such as \xFF could come out negative where char is signed; here it
    // is 255.
    return MakeNumber(static_cast<unsigned char>(bytes[0]));
}

const char* TokenSpelling(Tok kind) {
    switch (kind) {
    case Tok::Then: return "Then";
    case Tok::To: return "To";
    case Tok::In: return "In";
    case Tok::Assign: return "=";
    case Tok::Colon: return ":";
    case Tok::Name: return "name";
    case Tok::String: return "string";
    case Tok::Number: return "number";
    // A kind without its own case comes out as "?".
    default: return "?";
    }
}

}  // namespace kal::compiler
