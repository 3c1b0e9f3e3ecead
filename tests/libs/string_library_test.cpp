// The string library through scripts: results of every command on the
// cases that matter, and the codes of bad arguments.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "libs/script_fixture.h"
#include "runtime/error_state.h"

namespace kal::test {
namespace {

// The expression may be a comma-separated list: Eval puts it between the parentheses of out(), so
// the result holds the values joined by single spaces. Brackets around a value make an empty
// string visible.
struct Case {
    const char* expression;
    const char* result;
};

class StringResults : public ScriptTest, public ::testing::WithParamInterface<Case> {};

TEST_P(StringResults, AreAsDocumented) {
    EXPECT_EQ(Eval(GetParam().expression), GetParam().result) << GetParam().expression;
    EXPECT_EQ(code, kOk) << GetParam().expression;
}

// Positions count from 0, and a range is clipped to the text: MidStr("hello", -2, 4) covers
// positions -2 to 1, of which 0 and 1 exist, giving "he". UnleftStr drops characters from the end
// and UnrightStr from the start, so a count of 2 leaves "hel" and "llo". TrimStr's last argument
// picks the end: 0 trims the front, 1 the back. Numbers are measured as text, so 12.5 has length
// 4.
const Case kSlicing[] = {
    {"StrLen(\"hello\"), StrLen(12.5), StrLen(Nil), StrLen(1 / 3)", "5 4 0 16"},
    {"AddStr(\"ab\", 12), AddStr(Nil, \"x\")", "ab12 x"},
    {"LeftStr(\"hello\", 2), LeftStr(\"hello\", 10), \"[\" .. LeftStr(\"hello\", -1) .. \"]\"", "he hello []"},
    {"RightStr(\"hello\", 3), RightStr(\"hi\", 5), \"[\" .. RightStr(\"hello\", 0) .. \"]\"", "llo hi []"},
    {"MidStr(\"hello\", 3, 10), MidStr(\"hello\", 1, 3), MidStr(\"hello\", -2, 4)", "lo ell he"},
    {"\"[\" .. MidStr(\"hello\", 5, 1) .. MidStr(\"hello\", 1, 0) .. MidStr(\"hello\", -9, 3) .. \"]\"", "[]"},
    {"UnleftStr(\"hello\", 2), UnrightStr(\"hello\", 2), \"[\" .. UnleftStr(\"hello\", 9) .. \"]\"", "hel llo []"},
    {"UnleftStr(\"hello\", 0), UnrightStr(\"hello\", 0), \"[\" .. UnrightStr(\"hello\", 5) .. \"]\"", "hello hello []"},
    {"TrimStr(\"xxabxx\", \"x\", 0), TrimStr(\"xxabxx\", \"x\", 1), \"[\" .. TrimStr(\"xxx\", \"x\", 0) .. \"]\"",
     "abxx xxab []"},
};
INSTANTIATE_TEST_SUITE_P(Slicing, StringResults, ::testing::ValuesIn(kSlicing));

// A 0 as the optional last argument ignores case; without it, case counts. An empty search string
// is never found and replaces nothing. ReplaceStr goes on behind the text it has just inserted, so
// "aaa" with "a" turned into "aa" ends at six letters instead of growing forever, and matches do
// not overlap: "aaaa" holds "aa" twice.
const Case kSearching[] = {
    {"FindStr(\"xxAB\", \"ab\", 0), FindStr(\"xxAB\", \"ab\", 1), FindStr(\"xxAB\", \"ab\")", "2 -1 -1"},
    {"FindStr(\"\", \"a\"), FindStr(\"abc\", \"\"), FindStr(\"ab\", \"abc\"), FindStr(\"abcabc\", \"cab\")", "-1 -1 -1 2"},
    {"ReplaceStr(\"aaaa\", \"aa\", \"b\"), ReplaceStr(\"banana\", \"a\", \"\"), ReplaceStr(\"hello\", \"x\", \"y\")",
     "bb bnn hello"},
    {"ReplaceStr(\"Hello HELLO\", \"hello\", \"bye\", 0), ReplaceStr(\"Hello HELLO\", \"hello\", \"bye\")",
     "bye bye Hello HELLO"},
    {"ReplaceStr(\"aXbx\", \"x\", \"--\", 0), ReplaceStr(\"abc\", \"\", \"x\"), ReplaceStr(\"aaa\", \"a\", \"aa\")",
     "a--b-- abc aaaaaa"},
    {"ReplaceStr(\"abab\", \"ab\", \"\"), ReplaceStr(\"xabx\", \"ab\", \"[ab]\")", " x[ab]x"},
};
INSTANTIATE_TEST_SUITE_P(Searching, StringResults, ::testing::ValuesIn(kSearching));

// HexStr and BinStr show the two's complement bits, so -1 is $FFFFFFFF, and BinStr keeps just the
// low bits of its width: 256 as a byte is all zeros. StrStr cuts digits without rounding, to two
// places by default, and leaves an exponent alone: 1.5e20 with 0 places becomes 1e+20. PadNum sets
// a minimum width, so 1234 with width 2 stays whole.
const Case kBytes[] = {
    {"LowerStr(\"AbC1\"), UpperStr(\"aBc-\")", "abc1 ABC-"},
    {"Chr(65), StrLen(Chr(0)), StrLen(Chr(255)), Asc(Chr(200)), Chr(66.9)", "A 0 1 200 B"},
    {"Asc(\"A\"), Asc(\"\"), Asc(\"abc\")", "65 0 97"},
    {"HexStr(255), HexStr(0), HexStr(-1), HexStr(4294967295), HexStr(\"$1f\")", "$FF $0 $FFFFFFFF $FFFFFFFF $1F"},
    {"BinStr(5, #BYTE), BinStr(-1, #WORD), BinStr(256, #BYTE)", "00000101 1111111111111111 00000000"},
    {"BinStr(5), BinStr(-2147483648, #LONG), \"[\" .. BinStr(5, 2) .. \"]\"",
     "00000000000000000000000000000101 10000000000000000000000000000000 []"},
    {"StrStr(3.14159), StrStr(3.14159, 0), StrStr(2), StrStr(3.14159, -1), StrStr(1.5, 4)", "3.14 3 2 3. 1.5"},
    {"StrStr(-0.129, 1), StrStr(1.23456e20), StrStr(1.5e20, 0), StrStr(1e20)", "-0.1 1.23e+20 1e+20 1e+20"},
    {"PadNum(7, 3), PadNum(1234, 2), PadNum(0, 1), PadNum(7.9, 2)", "007 1234 0 07"},
};
INSTANTIATE_TEST_SUITE_P(Bytes, StringResults, ::testing::ValuesIn(kBytes));

// Val reads as far as it can and also returns how many characters it used, not counting a leading
// minus: "-$1F" gives -31 and 3. ToNumber takes the whole text or gives 0, though spaces around
// the number are allowed. With an explicit base its results stay within 32 bits: "-1" in base 16
// wraps to 4294967295, and a number that is too large stops at that same value.
const Case kParsing[] = {
    {"Val(\"-$1F\")", "-31 3"},
    {"Val(\"12abc\")", "12 2"},
    {"Val(\"abc\")", "0 0"},
    {"Val(\"%101\")", "5 4"},
    {"Val(\"0x1f\")", "31 4"},
    {"Val(\"1.5e2x\")", "150 5"},
    {"Val(\"$\")", "0 0"},
    {"Val(\"-\")", "0 0"},
    {"ToNumber(\"ff\", 16), ToNumber(\"1010\", 2), ToNumber(\"12x\"), ToNumber(\" 12 \"), ToNumber(\"$10\")",
     "255 10 0 12 16"},
    {"ToNumber(\"-1\", 16), ToNumber(\"0x1F\", 16), ToNumber(\"zz\", 36), ToNumber(\" 17 \", 8)",
     "4294967295 31 1295 15"},
    {"ToNumber(\"12 x\", 8), ToNumber(\"\", 2), ToNumber(\"2\", 2), ToNumber(\"999999999999\", 16)", "0 0 0 4294967295"},
    {"ToNumber(\"999999999999\"), ToNumber(Nil), ToNumber(\"1e3\")", "999999999999 0 1000"},
};
INSTANTIATE_TEST_SUITE_P(Parsing, StringResults, ::testing::ValuesIn(kParsing));

class StringScripts : public ScriptTest {};

// There is one piece more than there are separators, even where pieces are empty: ",a," has two
// commas and gives three. An empty text therefore still gives one empty piece, not an empty table.
TEST_F(StringScripts, SplitStrMakesPiecesFromKeyZero) {
    EXPECT_EQ(Run("t, n = SplitStr(\"a,,b\", \",\")\nout(n, t[0], \"[\" .. t[1] .. \"]\", t[2])\n"
                  "t, n = SplitStr(\"\", \",\")\nout(n, \"[\" .. t[0] .. \"]\")\n"
                  "t, n = SplitStr(\",a,\", \",\")\nout(n, \"[\" .. t[0] .. \"]\", t[1], \"[\" .. t[2] .. \"]\")\n"),
              "3 a [] b\n1 []\n3 [] a []\n");
    EXPECT_EQ(code, kOk);
}

// The 0 follows the last byte, so an empty string gives a table with just that 0 at key 0. RawGet
// one key further shows that nothing comes after it.
TEST_F(StringScripts, StrToArrayEndsWithZero) {
    EXPECT_EQ(Run("t = StrToArray(\"AB\")\nout(t[0], t[1], t[2], RawGet(t, 3))\nt = StrToArray(\"\")\nout(t[0], RawGet(t, 1))\n"),
              "65 66 0 nil\n0 nil\n");
}

// Byte 200 must come back as 200, not as a negative number, and changing case must leave it alone.
// The byte 1 in the middle checks that cutting and searching go by position for unprintable bytes
// too.
TEST_F(StringScripts, BytesAboveTheAsciiRangeSurviveCutting) {
    EXPECT_EQ(Run("s = Chr(200) .. Chr(1) .. Chr(255)\nout(StrLen(s), Asc(RightStr(s, 1)), Asc(MidStr(s, 1, 1)),"
                  " FindStr(s, Chr(255)), Asc(UpperStr(s)), Asc(LowerStr(Chr(200))))\n"),
              "3 255 1 2 200 200\n");
}

// Addresses differ from run to run, so a pattern stands in for them.
TEST_F(StringScripts, ToStringNamesTheKindAndAddress) {
    std::string out = Run("out(ToString({}), ToString(ToString), ToString(Nil), ToString(2.5))\n");
    EXPECT_THAT(out, ::testing::MatchesRegex("Table: 0x[0-9a-f]+ Function: 0x[0-9a-f]+ Nil 2.5\n"));
}

TEST_F(StringScripts, ToStringCallsTheMetatableHandler) {
    EXPECT_EQ(Run("mt = {__tostring = Function(v) Return \"point \" .. v.x EndFunction}\n"
                  "p = SetMetaTable({x = 3}, mt)\nout(ToString(p))\n"),
              "point 3\n");
}

// The text of 2000 letters and a "b" matches itself at 0; one more "a" in front moves the match to
// 1. The doubled text holds the search string exactly twice, so removing it leaves length 0.
TEST_F(StringScripts, LongSearchStringsAreFoundAnywhere) {
    // A search string that is nearly the whole text: every position is a
    // near miss, the match is at the end.
    EXPECT_EQ(Run("a = \"\"\nFor i = 1 To 2000\n a = a .. \"a\"\nNext\n"
                  "out(FindStr(a .. \"b\", a .. \"b\"), FindStr(\"a\" .. a .. \"b\", a .. \"b\"),"
                  " StrLen(ReplaceStr(a .. a, a, \"\")))\n"),
              "0 1 0\n");
}

struct ErrorCase {
    const char* script;
    ErrorCode code;
    int argument;  // Errors.argNumber, or 0 when the code has no placeholder
};

class StringErrors : public ScriptTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(StringErrors, StopTheScriptWithTheirCode) {
    // A command that returned normally would leave kOk in code, so the comparison below also shows
    // that the error ended the script.
    Run(std::string(GetParam().script) + "\nout(\"not reached\")\n");
    EXPECT_EQ(code, GetParam().code) << GetParam().script;
    if (GetParam().argument) {
        EXPECT_EQ(Errors.argNumber, GetParam().argument) << GetParam().script;
    }
}

// Argument positions count from 1: in AddStr("a", StrLen) the function is the second, hence 2.
// Numbers pass where a string is wanted, but tables and functions do not, and "x" fails as a
// number because it cannot be converted.
const ErrorCase kErrors[] = {
    {"UnleftStr(\"a\", -1)", kErrWrongUsage, 0},
    {"UnrightStr(\"a\", -1)", kErrWrongUsage, 0},
    {"Chr(256)", kErrWrongUsage, 0},
    {"Chr(-1)", kErrWrongUsage, 0},
    {"PadNum(-1, 2)", kErrWrongUsage, 0},
    {"PadNum(1, 0)", kErrWrongUsage, 0},
    {"SplitStr(\"a\", \",,\")", kErrWrongUsage, 0},
    {"SplitStr(\"a\", \"\")", kErrWrongUsage, 0},
    {"TrimStr(\"a\", \"xy\", 0)", kErrWrongUsage, 0},
    {"ToNumber(\"1\", 37)", kErrWrongUsage, 0},
    {"ToNumber(\"1\", 1)", kErrWrongUsage, 0},
    {"StrLen()", kErrNotEnoughArguments, 0},
    {"StrLen(1, 2)", kErrTooManyArguments, 0},
    {"ReplaceStr(\"a\", \"b\")", kErrNotEnoughArguments, 0},
    {"FindStr(\"a\", \"b\", 1, 1)", kErrTooManyArguments, 0},
    {"StrLen({})", kErrStringExpected, 1},
    {"AddStr(\"a\", StrLen)", kErrStringExpected, 2},
    {"LeftStr(\"a\", {})", kErrNumberExpected, 2},
    {"LeftStr(\"a\", \"x\")", kErrNumberExpected, 2},
    {"ReplaceStr(\"a\", \"b\", \"c\", {})", kErrNumberExpected, 4},
};
INSTANTIATE_TEST_SUITE_P(BadArguments, StringErrors, ::testing::ValuesIn(kErrors));

}  // namespace
}  // namespace kal::test
