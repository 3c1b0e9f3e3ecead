/*
 * Feeds short texts straight to the lexer, without parser or source map, and checks the tokens or
 * the error that come out. Valid input passes through the Lex helper, which collects tokens up to
 * the end of the text, and the tests then compare kinds, values, text and lines. Malformed input
 * makes the lexer throw a CompileFailure, which leaves Lex and is caught in the test to compare
 * its code and line. Number forms and malformed inputs are kept as tables of cases, so a new one
 * usually needs only a new row.
 */
#include <gtest/gtest.h>

#include "compiler/diagnostics.h"
#include "compiler/lexer.h"

namespace kal::compiler {
namespace {

// The Eof token ends the loop and is not stored, so the size of the result counts real tokens
// only. An error thrown by Next passes through and discards the tokens read so far.
std::vector<Token> Lex(const std::string& text) {
    Lexer lexer(text, 0);
    std::vector<Token> out;
    for (Token t = lexer.Next(); t.kind != Tok::Eof; t = lexer.Next()) out.push_back(t);
    return out;
}

struct NumberCase {
    const char* text;
    double value;
};

class NumberLiterals : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberLiterals, ReadAsOneNumber) {
    std::vector<Token> t = Lex(GetParam().text);
    // The size is asserted first because t[0] is read next, and because a literal split in two,
    // such as 12.5 and e1, must not pass on its first part.
    ASSERT_EQ(t.size(), 1u) << GetParam().text;
    EXPECT_EQ(t[0].kind, Tok::Number);
    EXPECT_EQ(t[0].number, GetParam().value) << GetParam().text;
}

// A dollar sign or 0x starts a hexadecimal number and a percent sign a binary one. A quoted
// character becomes its code, so 'A' is 65, and a backslash with digits inside the quotes is read
// as decimal.
INSTANTIATE_TEST_SUITE_P(Forms, NumberLiterals,
                         ::testing::Values(NumberCase{"42", 42}, NumberCase{"1.5", 1.5}, NumberCase{".25", 0.25},
                                           NumberCase{"12.5e1", 125}, NumberCase{"1E-2", 0.01},
                                           NumberCase{"$ff", 255}, NumberCase{"$FFFFFFFF", 4294967295.0},
                                           NumberCase{"0x1F", 31}, NumberCase{"0X10", 16},
                                           NumberCase{"%1010", 10}, NumberCase{"%0", 0},
                                           NumberCase{"'A'", 65}, NumberCase{"'\\n'", 10},
                                           NumberCase{"'\\255'", 255}));

TEST(Lexer, PercentIsRemainderAfterAnOperandAndBinaryOtherwise) {
    // What comes before the percent sign decides its meaning. After a name or a closing bracket it
    // is an operator; after an opening bracket or another operator it starts a binary literal, so
    // %10 gives 2.
    std::vector<Token> t = Lex("a %10 + (%10) % %1");
    std::vector<Tok> kinds;
    for (const Token& x : t) kinds.push_back(x.kind);
    EXPECT_EQ(kinds, (std::vector<Tok>{Tok::Name, Tok::Percent, Tok::Number, Tok::Plus, Tok::LParen, Tok::Number,
                                        Tok::RParen, Tok::Percent, Tok::Number}));
    EXPECT_EQ(t[2].number, 10);  // decimal ten after the operator
    EXPECT_EQ(t[5].number, 2);   // binary in operand position
    EXPECT_EQ(t[8].number, 1);
}

TEST(Lexer, NamesAndKeywordsIgnoreCase) {
    std::vector<Token> t = Lex("DebugPrint ENDIF EndIf #Center @display");
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].kind, Tok::Name);
    // Names are folded to lower case, while constants and directives are folded to upper case and
    // lose their leading sign. Code that looks them up has to use these forms.
    EXPECT_EQ(t[0].text, "debugprint");
    EXPECT_EQ(t[1].kind, Tok::EndIf);
    EXPECT_EQ(t[2].kind, Tok::EndIf);
    EXPECT_EQ(t[3].kind, Tok::Constant);
    EXPECT_EQ(t[3].text, "CENTER");
    EXPECT_EQ(t[4].kind, Tok::Directive);
    EXPECT_EQ(t[4].text, "DISPLAY");
}

TEST(Lexer, StringEscapesAndEmbeddedNul) {
    // The raw string hands the backslashes to the lexer untouched. \x41 is hexadecimal and \65
    // decimal, and both give the letter A.
    std::vector<Token> t = Lex(R"("a\tb\"c\\\x41\65\0z")");
    ASSERT_EQ(t.size(), 1u);
    // The explicit length of 10 keeps the zero byte and the z after it; without it the expected
    // string would end at the zero byte.
    EXPECT_EQ(t[0].text, std::string("a\tb\"c\\AA\0z", 10));
}

TEST(Lexer, CommentsAndLinesAreCounted) {
    std::vector<Token> t = Lex("a ; rest of line\n/* two\nlines */ b // also a comment\n\nc");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].line, 1);
    EXPECT_EQ(t[1].line, 3);
    EXPECT_EQ(t[2].line, 5);
}

TEST(Lexer, MultiplicationBeforeACommentIsNoStrayCloser) {
    EXPECT_EQ(Lex("2*/*three*/3").size(), 3u);
}

TEST(Lexer, ByteOrderMarkAtTheStartIsSkipped) {
    std::vector<Token> t = Lex("\xEF\xBB\xBFx = 1");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].text, "x");
}

TEST(Lexer, OperatorsTakeTheLongestSpelling) {
    // Each spelling must come out as one token, for instance ... as an ellipsis and not as .. with
    // a dot left over. Both <> and ~= give the same kind.
    std::vector<Token> t = Lex("<< >> <= >= <> ~= == .. ... ~ \\");
    std::vector<Tok> kinds;
    for (const Token& x : t) kinds.push_back(x.kind);
    EXPECT_EQ(kinds, (std::vector<Tok>{Tok::Shl, Tok::Shr, Tok::LessEq, Tok::GreaterEq, Tok::NotEq, Tok::NotEq,
                                        Tok::EqEq, Tok::Concat, Tok::Ellipsis, Tok::Tilde, Tok::Backslash}));
}

struct ErrorCase {
    const char* text;
    ErrorCode code;
    int line;
};

class LexErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LexErrors, ReportCodeAndLine) {
    const ErrorCase& c = GetParam();
    try {
        Lex(c.text);
        // Reached only when Lex returns normally, so input that is wrongly accepted fails the test
        // too.
        FAIL() << "no error for " << c.text;
    } catch (const CompileFailure& f) {
        EXPECT_EQ(f.code(), c.code) << c.text;
        EXPECT_EQ(f.compiledLine(), c.line) << c.text;
    }
}

// An unclosed string or comment is reported on the line where it opens, not where the text ends.
// Hexadecimal numbers stop at eight digits: $FFFFFFFF is read above, while the nine digits here
// are an error.
INSTANTIATE_TEST_SUITE_P(
    Malformed, LexErrors,
    ::testing::Values(ErrorCase{"x\n\"abc", kErrUnterminatedString, 2},          // unterminated string
                      ErrorCase{"\"ab\ncd\"", kErrUnterminatedString, 1},        // a line break ends it too
                      ErrorCase{"\"\\q\"", kErrUnknownEscape, 1},           // unknown escape
                      ErrorCase{"\"\\300\"", kErrAsciiCodeRange, 1},         // code above 255
                      ErrorCase{"'ab'", kErrCharConstantTooLong, 1}, ErrorCase{"''", kErrEmptyCharConstant, 1},
                      ErrorCase{"$FF.5", kErrHexDecimalPoint, 1},             // decimal point in hexadecimal
                      ErrorCase{"1..2", kErrNumberConcatenation, 1},              // concatenating numbers needs a space
                      ErrorCase{"1.2.3", kErrFloatFormat, 1}, ErrorCase{"1e", kErrFloatFormat, 1}, ErrorCase{"12abc", kErrFloatFormat, 1},
                      ErrorCase{"$", kErrHexFormat, 1}, ErrorCase{"0xG", kErrHexFormat, 1}, ErrorCase{"$123456789", kErrHexFormat, 1},
                      ErrorCase{"a\n/* never closed\n", kErrCommentStructure, 2}, ErrorCase{"x = 1 */ 2", kErrCommentStructure, 1},
                      ErrorCase{"x = `", kErrUnexpectedSymbol, 1}));

TEST(Lexer, NamesAreLimitedTo64Characters) {
    // Checks both sides of the limit: 64 characters still make one token, and one more throws.
    EXPECT_EQ(Lex(std::string(64, 'n')).size(), 1u);
    try {
        Lex(std::string(65, 'n'));
        FAIL();
    } catch (const CompileFailure& f) {
        EXPECT_EQ(f.code(), kErrNameTooLong);
    }
}

}  // namespace
}  // namespace kal::compiler
