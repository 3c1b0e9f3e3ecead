// Format tags and layout: what tags do to the attributes, the errors of
// bad tags, and where word wrap, tabs and newlines put the characters.
#include <gtest/gtest.h>

#include "text/builtin_font.h"
#include "text/disk_font.h"
#include "text/layout.h"
#include "text_fixture.h"

namespace kal::test {
namespace {

ErrorCode Tags(const std::string& text, StyledText* out = nullptr) {
    StyledText local;
    return ApplyFormatTags(nullptr, text.data(), text.size(), TextAttributes{}, false, out ? out : &local);
}

std::string Chars(const StyledText& s) { return std::string(s.chars.begin(), s.chars.end()); }

TEST(FormatTags, ErrorsOfBadTags) {
    struct Case {
        const char* text;
        ErrorCode code;
    } cases[] = {
        {"[[b]]", kOk},
        {"a]b", kErrFormatTagSyntax},
        {"[color=$FF0000]red[/color]", kOk},
        {"[color=$FF0000]red[/color][/color]", kErrFormatTagSyntax},
        {"[color]x", kErrFormatTagArguments},
        {"[color=]x", kErrValueExpected},
        {"[color=\"red\"]x", kErrValueExpected},
        {"[color=$]x", kErrSyntax},
        {"[color=0x]x", kErrSyntax},
        {"[color=%]x", kErrSyntax},
        {"[color=#NOSUCH]x", kErrConstantNotFound},
        {"[shadow=0,70]x", kErrWrongUsage},
        {"[shadow=0,0]x", kErrWrongUsage},
        {"[shadow=0,64,7]x", kOk},
        {"[edge=1,9]x", kErrWrongUsage},
        {"[edge]x[/edge]", kOk},
        {"[bold]x", kErrUnknownFormatTag},
        {"[x]", kErrUnknownFormatTag},
        {"[b", kErrUnknownFormatTag},
        {"[b ", kErrClosingSquareBracketExpected},
        {"[b x]", kErrClosingSquareBracketExpected},
        {"[/color=3]", kErrClosingSquareBracketExpected},
        {"[colorful]", kErrClosingSquareBracketExpected},
        {"[ / B ]x[ u\t]", kOk},
        {"[shadow = $FF , 3 ]x", kOk},
        {"[", kErrUnknownFormatTag},
        {"unclosed [i ", kErrClosingSquareBracketExpected},
    };
    for (const Case& c : cases) EXPECT_EQ(Tags(c.text), c.code) << c.text;
}

TEST(FormatTags, TagsChangeTheCharactersThatFollow) {
    StyledText s;
    ASSERT_EQ(Tags("a[b]b[i]c[/b]d[color=$FF]e[color=-1]f[/color]g[/color]h[[]]", &s), kOk);
    EXPECT_EQ(Chars(s), "abcdefgh[]");
    auto at = [&](size_t i) { return s.table[s.attr[i]]; };
    EXPECT_EQ(at(0).flags, kStyleNormal);
    EXPECT_EQ(at(1).flags, kStyleNormal | kStyleBold);
    EXPECT_EQ(at(2).flags, kStyleNormal | kStyleBold | kStyleItalic);
    EXPECT_EQ(at(3).flags, kStyleNormal | kStyleItalic);
    EXPECT_EQ(at(4).colour, 0xFFu);
    EXPECT_EQ(at(5).colour, 0xFFFFFFFFu);
    EXPECT_EQ(at(6).colour, 0xFFu);       // the stack keeps the nesting
    EXPECT_EQ(at(7).colour, 0xFFFFFFu);   // back to the start colour
}

TEST(FormatTags, ShadowAndEdgeValuesLeftOutKeepTheirSetting) {
    StyledText s;
    ASSERT_EQ(Tags("[shadow=$10,%101]a[/shadow][shadow]b[edge=0x20]c[edge=7,8]d", &s), kOk);
    auto at = [&](size_t i) { return s.table[s.attr[i]]; };
    EXPECT_EQ(at(0).shadowColour, 0x10u);
    EXPECT_EQ(at(0).shadowDistance, 5);
    EXPECT_EQ(at(0).shadowDirection, kShadowSouthEast);
    EXPECT_TRUE(at(1).Has(kStyleShadow));
    EXPECT_EQ(at(1).shadowDistance, 5);
    EXPECT_EQ(at(2).edgeColour, 0x20u);
    EXPECT_EQ(at(2).edgeSize, 2);
    EXPECT_EQ(at(3).edgeSize, 8);
    // Decimal values are truncated.
    ASSERT_EQ(Tags("[shadow=1,2.9]x", &s), kOk);
    EXPECT_EQ(s.table[s.attr.back()].shadowDistance, 2);
}

TEST(FormatTags, NoTagsTakesEveryByte) {
    StyledText s;
    const std::string text = "[b]]x[";
    ASSERT_EQ(ApplyFormatTags(nullptr, text.data(), text.size(), TextAttributes{}, true, &s), kOk);
    EXPECT_EQ(Chars(s), text);
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(MakeBuiltinFont(&font), kOk); }

    // Lays out text; each record as "c@x,line".
    std::vector<std::string> Lay(const std::string& text, int32_t wrap, int32_t startX = 0, bool tabsAsSpaces = false) {
        TextLayout layout;
        EXPECT_EQ(Tags(text, &layout.text), kOk);
        LayoutRequest r;
        r.font = &font;
        r.startX = startX;
        r.wrapWidth = wrap;
        r.tabsAsSpaces = tabsAsSpaces;
        r.leftMargin = leftMargin;
        r.tabs = &tabs;
        EXPECT_EQ(LayoutText(r, &layout), kOk);
        std::vector<std::string> out;
        for (const LayoutChar& c : layout.chars) {
            std::string ch = c.ch == kLayoutTab ? "TAB" : c.ch == kLayoutNewline ? "NL" : c.ch == kLayoutDropped ? "DROP" : std::string(1, static_cast<char>(c.ch));
            out.push_back(ch + "@" + std::to_string(c.x) + "," + std::to_string(c.y / 8));
        }
        return out;
    }

    Font font;
    int32_t leftMargin = 0;
    std::vector<int32_t> tabs;
};

using V = std::vector<std::string>;

TEST_F(LayoutTest, WordsThatDoNotFitMoveToTheNextLine) {
    EXPECT_EQ(Lay("ab cd", 40), (V{"a@0,0", "b@8,0", " @16,0", "c@24,0", "d@32,0"}));
    // The space before a moved word is dropped.
    EXPECT_EQ(Lay("ab cd", 32), (V{"a@0,0", "b@8,0", "DROP@16,0", "c@0,1", "d@8,1"}));
    // A space that does not fit is dropped and starts the new line.
    EXPECT_EQ(Lay("abcd ef", 32), (V{"a@0,0", "b@8,0", "c@16,0", "d@24,0", "DROP@32,0", "e@0,1", "f@8,1"}));
    // No wrap width: one line however long.
    EXPECT_EQ(Lay("ab cd", 0).back(), "d@32,0");
}

TEST_F(LayoutTest, AWordLongerThanTheWrapWidthIsBrokenBetweenCharacters) {
    EXPECT_EQ(Lay("abcde", 16), (V{"a@0,0", "b@8,0", "c@0,1", "d@8,1", "e@0,2"}));
    // On a line that holds something it starts on the next line.
    EXPECT_EQ(Lay("x abcde", 24), (V{"x@0,0", "DROP@8,0", "a@0,1", "b@8,1", "c@16,1", "d@0,2", "e@8,2"}));
    // A wrap width narrower than any character still places one a line.
    EXPECT_EQ(Lay("ab", 3), (V{"a@0,0", "b@0,1"}));
}

TEST_F(LayoutTest, StartingMidLineAWordThatDoesNotFitMovesDown) {
    EXPECT_EQ(Lay("ab", 32, 24), (V{"a@0,1", "b@8,1"}));
    EXPECT_EQ(Lay("ab", 32, 16), (V{"a@16,0", "b@24,0"}));
}

TEST_F(LayoutTest, NewlinesRemoveTheSpacesThatEndALine) {
    EXPECT_EQ(Lay("a  \nb", 0), (V{"a@0,0", "NL@0,1", "b@0,1"}));
    EXPECT_EQ(Lay("\n", 0), (V{"NL@0,1"}));
}

TEST_F(LayoutTest, TabsGoToTheNextStopOrStartANewLine) {
    // Without stops a tab starts a new line and leaves no record.
    EXPECT_EQ(Lay("a\tb", 0), (V{"a@0,0", "b@0,1"}));
    // With tabs as spaces it is a space.
    EXPECT_EQ(Lay("a\tb", 0, 0, true), (V{"a@0,0", " @8,0", "b@16,0"}));
    tabs = {20, 40};
    leftMargin = 4;
    // Stops are picture columns: the first greater than x + left margin.
    EXPECT_EQ(Lay("a\tb\tc\td", 0), (V{"a@0,0", "TAB@16,0", "b@16,0", "TAB@36,0", "c@36,0", "d@0,1"}));
    // A stop at or beyond the wrap width starts a new line.
    EXPECT_EQ(Lay("a\tb", 20), (V{"a@0,0", "b@0,1"}));
}

TEST_F(LayoutTest, MeasuresCharactersWithTheirStyle) {
    TextAttributes a;
    TextMeasure m = MeasureText(font, "A", 1, a);
    EXPECT_EQ(m.advance, 8);
    EXPECT_EQ(m.maxX, 7);
    a.flags |= kStyleBold | kStyleItalic;
    m = MeasureText(font, "A", 1, a);
    EXPECT_EQ(m.maxX, 7 + 1 + 3);
    EXPECT_EQ(m.minX, -1);
    EXPECT_EQ(m.fullWidth, 12);
    a.flags |= kStyleAntiAlias;  // bold adds no column then
    EXPECT_EQ(MeasureText(font, "A", 1, a).maxX, 10);
    struct Case {
        int32_t direction;
        int32_t left, top, right, bottom;
    } cases[] = {{kShadowNorth, 0, 4, 0, 0},     {kShadowNorthEast, 0, 4, 4, 0}, {kShadowEast, 0, 0, 4, 0},
                 {kShadowSouthEast, 0, 0, 4, 4}, {kShadowSouth, 0, 0, 0, 4},     {kShadowSouthWest, 4, 0, 0, 4},
                 {kShadowWest, 4, 0, 0, 0},      {kShadowNorthWest, 4, 4, 0, 0}, {99, 0, 0, 4, 4}};
    for (const Case& c : cases) {
        TextAttributes s;
        s.flags |= kStyleShadow | kStyleEdge;
        s.shadowDirection = c.direction;
        m = MeasureText(font, "A", 1, s);
        EXPECT_EQ(m.marginLeft, c.left + 2) << c.direction;
        EXPECT_EQ(m.marginTop, c.top + 2) << c.direction;
        EXPECT_EQ(m.marginRight, c.right + 2) << c.direction;
        EXPECT_EQ(m.marginBottom, c.bottom + 2) << c.direction;
    }
}

TEST_F(LayoutTest, TextsThatWouldOverflowThePictureCoordinatesAreRefused) {
    // Characters advancing 32767 pixels each, in one word and as lines.
    FontSpec fontSpec;
    fontSpec.loChar = fontSpec.hiChar = 'x';
    fontSpec.flags = kFontFlagProportional;
    fontSpec.glyphs = {{"#"}, {"#"}};
    fontSpec.space = {32767, 32767};
    fontSpec.kern = {0, 0};
    const std::vector<uint8_t> bytes = FontFileBytes(fontSpec);
    Font wide;
    ASSERT_EQ(ParseDiskFont(bytes.data(), bytes.size(), &wide), kOk);
    for (char c : {'x', ' '}) {
        TextLayout layout;
        layout.text.chars.assign(20000, static_cast<uint8_t>(c));
        layout.text.attr.assign(layout.text.chars.size(), 0);
        layout.text.table.push_back(TextAttributes{});
        LayoutRequest r;
        r.font = &wide;
        EXPECT_EQ(LayoutText(r, &layout), kErrOutOfMemory) << c;
    }
}

}  // namespace
}  // namespace kal::test
