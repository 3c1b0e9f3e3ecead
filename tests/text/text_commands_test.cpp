// The text library's commands run as scripts on the headless player:
// errors, the cursor and margins, styles, measuring, fonts by name,
// text output on the display and into brushes.
#include <gtest/gtest.h>

#include <unistd.h>

#include "commands/registration.h"
#include "runtime/error_state.h"
#include "runtime/linked_files.h"
#include "support/temp_dir.h"
#include "text/text_objects.h"
#include "text/text_state.h"
#include "text_fixture.h"

namespace kal::test {
namespace {

using TextCommands = TextTest;

TEST_F(TextCommands, ErrorsCarryTheirCodes) {
    // The #ANTIALIAS rows fail in the drawing command, not in SetFontStyle, which accepts the
    // style. A text made up of just blanks or tags counts as empty for CreateTextObject. Doubled
    // brackets pass, while a single "]" is a syntax error.
    struct Case {
        const char* script;
        ErrorCode code;
    } cases[] = {
        {"SetMargins(10, 5)", kErrWrongUsage},
        {"SetMargins(10, 10)", kErrWrongUsage},
        {"AddTab(5, -1)", kErrNegativeCoords},
        {"For i = 1 To 33 AddTab(i) Next", kErrInternalLimit},
        {"SetFontStyle(#SHADOW, 0, 65)", kErrWrongUsage},
        {"SetFontStyle(#SHADOW, 0, 0)", kErrWrongUsage},
        {"SetFontStyle(#EDGE, 0, 9)", kErrWrongUsage},
        {"SetFontStyle(#BOLD, 1)", kErrTooManyArguments},
        {"SetFontStyle(#BOLD + #ITALIC, 1)", kErrTooManyArguments},
        {"SetFontStyle(#ANTIALIAS)\nPrint(\"x\")", kErrNoAntiAlias},
        {"SetFontStyle(#ANTIALIAS)\nTextOut(0, 0, \"x\")", kErrNoAntiAlias},
        {"SetFontStyle(#ANTIALIAS)\nCreateTextObject(1, \"x\")", kErrNoAntiAlias},
        {"CreateTextObject(1, \" \\t\\n \")", kErrEmptyTextObject},
        {"CreateTextObject(1, \"[b]\")", kErrEmptyTextObject},
        {"DisplayTextObject(3, 0, 0)", kErrTextObjectNotFound},
        {"FreeTextObject(3)", kErrTextObjectNotFound},
        {"SetFont(\"nosuch.font\", 12)", kErrComposedMessage},
        {"SetFont(\"topaz.font\", 9)", kErrComposedMessage},
        {"Print(\"[bold]\")", kErrUnknownFormatTag},
        {"Print(\"a]b\")", kErrFormatTagSyntax},
        {"Print(\"[color=$FF0000]red[/color][/color]\")", kErrFormatTagSyntax},
        {"Print(\"[color=#NOSUCHCONSTANT]x\")", kErrConstantNotFound},
        {"Print(\"[color=#WORDS]x\")", kErrValueExpected},
        {"Print(\"[shadow=0,70]x\")", kErrWrongUsage},
        {"TextOut(0, 0, \"[i\")", kErrUnknownFormatTag},
        {"TextOut(0, 0, \"[i \")", kErrClosingSquareBracketExpected},
        {"Print(\"[color=#RED]x[/color]\")", kOk},
        {"Print(\"[[b]]\")", kOk},
    };
    // WORDS holds a string, so a colour tag that names it fails with kErrValueExpected, unlike an
    // unknown name; RED is the numeric case that works. The entry with a null name ends the table.
    static const ConstantEntry kTestConstants[] = {{"WORDS", "some text", 0}, {"RED", nullptr, 0xFF0000}, {nullptr, nullptr, 0}};
    RegisterConstants(L, kTestConstants);
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.script), c.code) << c.script;
        // The cases share one player, so what a script sets would reach the next one. A leftover
        // #ANTIALIAS style would make each later Print fail, and the tabs of the overflow case
        // would remain.
        Text().style = TextAttributes{};
        Text().cursor.tabs.clear();
        FreeAllTextObjects();
    }
}

TEST_F(TextCommands, TheFontErrorNamesTheFontAndSize) {
    EXPECT_EQ(Run("SetFont(\"Missing.font\", 17)"), kErrComposedMessage);
    // The error code is the same for each composed message, so the font is named just in this
    // text, with the name spelled as the script gave it.
    EXPECT_STREQ(Errors.argText, "Cannot open font Missing.font with size 17!");
}

TEST_F(TextCommands, PrintMovesTheCursorBehindTheText) {
    ASSERT_EQ(Run("Print(\"abc\")"), kOk);
    EXPECT_EQ(Text().cursor.x, 24);
    EXPECT_EQ(Text().cursor.y, 0);
    // NPrint carries on at x 24, behind "abc", and then moves to the start of the next line, 8
    // pixels down.
    ASSERT_EQ(Run("NPrint(\"de\")"), kOk);
    EXPECT_EQ(Text().cursor.x, 0);
    EXPECT_EQ(Text().cursor.y, 8);
    // Values are joined by one space, through tostring: "1.5 1 x".
    ASSERT_EQ(Run("Print(1.5, True, \"x\")"), kOk);
    EXPECT_EQ(Text().cursor.x, 7 * 8);
    // Only spaces and newlines: nothing drawn, the cursor still moves.
    ASSERT_EQ(Run("Locate(0, 50)\nPrint(\"   \")"), kOk);
    EXPECT_EQ(Text().cursor.x, 24);
    EXPECT_EQ(InkPixels(0, 50, 40, 8, displayColour), 0);
}

TEST_F(TextCommands, PrintWrapsAtTheRightMargin) {
    // Both margins belong to the text area: 99 - 20 + 1 = 80 pixels, or ten 8-pixel characters,
    // which is the length of "three four".
    ASSERT_EQ(Run("SetMargins(20, 99)\nPrint(\"one two three four five\")"), kOk);
    // 80 pixels hold "one two", then "three four" exactly; the space after
    // it is dropped and "five" starts the third line.
    EXPECT_EQ(Text().cursor.y, 16);
    EXPECT_EQ(Text().cursor.x, 20 + 4 * 8);
    EXPECT_GT(InkPixels(20, 0, 80, 8, displayColour), 0);
    // The strips on both sides of the margins are checked over all three lines, 24 pixels high.
    EXPECT_EQ(InkPixels(0, 0, 20, 24, displayColour), 0);
    EXPECT_EQ(InkPixels(100, 0, 100, 24, displayColour), 0);
}

TEST_F(TextCommands, AFormatErrorDrawsNothingAndKeepsTheCursor) {
    ASSERT_EQ(Run("Locate(8, 8)"), kOk);
    // The bad tag stands behind good text, yet "visible" must not appear: the whole string has to
    // be parsed before the first pixel is drawn or the cursor moves.
    EXPECT_EQ(Run("Print(\"visible [x] never\")"), kErrUnknownFormatTag);
    EXPECT_EQ(Text().cursor.x, 8);
    EXPECT_EQ(InkPixels(0, 0, displayWidth, displayHeight, displayColour), 0);
}

TEST_F(TextCommands, MarginsAndLocate) {
    // Margins beyond the display are not an error; they are cut to 0 and the last column.
    ASSERT_EQ(Run("SetMargins(-5, 5000)"), kOk);
    EXPECT_EQ(Text().cursor.leftMargin, 0);
    EXPECT_EQ(Text().cursor.rightMargin, displayWidth - 1);
    // Locate moves an x left of the margin onto it, so 10 becomes 30. The y is taken as given,
    // even when it is negative, as the next Locate shows.
    ASSERT_EQ(Run("SetMargins(30, 90)\nLocate(10, 77)"), kOk);
    EXPECT_EQ(Text().cursor.x, 30);
    EXPECT_EQ(Text().cursor.y, 77);
    ASSERT_EQ(Run("Locate(50, -3)"), kOk);
    EXPECT_EQ(Text().cursor.x, 50);
    EXPECT_EQ(Text().cursor.y, -3);
    // x 50 would still lie within the new margins, so this shows that SetMargins resets the cursor
    // to the left margin and the top instead of just clamping it.
    ASSERT_EQ(Run("SetMargins(40, 90)"), kOk);
    EXPECT_EQ(Text().cursor.x, 40);
    EXPECT_EQ(Text().cursor.y, 0);
}

TEST_F(TextCommands, TabStopsAreSortedAndATabWithoutStopsStartsALine) {
    // A stop given twice is kept twice.
    ASSERT_EQ(Run("AddTab(40, 10, 40, 20)"), kOk);
    EXPECT_EQ(Text().cursor.tabs, (std::vector<int32_t>{10, 20, 40, 40}));
    // "a" ends at 8, the tab goes on to the next stop at 10, and "b" ends at 18.
    ASSERT_EQ(Run("Print(\"a\\tb\")"), kOk);
    EXPECT_EQ(Text().cursor.x, 18);
    ASSERT_EQ(Run("ResetTabs()\nLocate(0, 0)\nPrint(\"a\\tb\")"), kOk);
    EXPECT_EQ(Text().cursor.x, 8);
    EXPECT_EQ(Text().cursor.y, 8);
    // In TextOut a tab is a space.
    ASSERT_EQ(Run("TextOut(0, 60, \"a\\tb\")"), kOk);
    // With the tab as one space "b" is the third character, in the columns from 16 to 23.
    EXPECT_GT(InkPixels(16, 60, 8, 8, displayColour), 0);
}

TEST_F(TextCommands, MeasuringCommands) {
    ASSERT_EQ(Run("result = TextHeight(\"whatever\")"), kOk);
    EXPECT_EQ(Result(), "8");
    // TextWidth does not read format tags: "[b]ab" counts as five characters of 8 pixels.
    ASSERT_EQ(Run("result = TextWidth(\"[b]ab\")"), kOk);
    EXPECT_EQ(Result(), "40");
    // The limits are inclusive and y counts from the baseline, row 6 of 8. Italic reaches 1 pixel
    // left and 3 right, and the shadow 3 further left and up: minx -1 - 3 = -4, maxx 15 + 3 = 18,
    // miny -6 - 3 = -9, maxy 7 - 6 = 1. Width and height leave the styles out.
    ASSERT_EQ(Run("SetFontStyle(#ITALIC)\nSetFontStyle(#SHADOW, 0, 3, #SHDWNORTHWEST)\n"
                  "e = TextExtent(\"ab\")\nresult = e.minx .. \" \" .. e.maxx .. \" \" .. e.miny .. \" \" .. e.maxy .. \" \" .. e.width .. \" \" .. e.height"),
              kOk);
    EXPECT_EQ(Result(), "-4 18 -9 1 16 8");
    // With ANTIALIAS bold adds no column; NORMAL resets everything.
    ASSERT_EQ(Run("SetFontStyle(#NORMAL)\nSetFontStyle(#BOLD)\nSetFontStyle(#ANTIALIAS)\nresult = TextExtent(\"a\").maxx"), kOk);
    // The last column of an 8-pixel character is 7; a bold column would make it 8.
    EXPECT_EQ(Result(), "7");
    // #NORMAL tolerates extra arguments, where #BOLD reports kErrTooManyArguments.
    ASSERT_EQ(Run("SetFontStyle(#NORMAL, 1, 2, 3)\nresult = TextExtent(\"a\").maxx"), kOk);
    EXPECT_EQ(Result(), "7");
    EXPECT_EQ(Text().style.flags, kStyleNormal);
}

TEST_F(TextCommands, StylesAccumulateUntilNormalOrSetFont) {
    // Each call adds its flag to those already set, and kStyleNormal stays set beside them.
    ASSERT_EQ(Run("SetFontStyle(#BOLD)\nSetFontStyle(#UNDERLINED)\nSetFontStyle(#EDGE, $FF00, 3)\nSetFontColor($123456)"), kOk);
    const TextAttributes& a = Text().style;
    EXPECT_EQ(a.flags, kStyleNormal | kStyleBold | kStyleUnderlined | kStyleEdge);
    EXPECT_EQ(a.edgeColour, 0xFF00u);
    EXPECT_EQ(a.edgeSize, 3);
    EXPECT_EQ(a.colour, 0x123456u);
    // SetFont clears the styles even though the built-in font was already in use, but the text
    // colour survives. The name matches in any case.
    ASSERT_EQ(Run("SetFont(\"TOPAZ.FONT\", 8)"), kOk);
    EXPECT_EQ(Text().style.flags, kStyleNormal);
    EXPECT_EQ(Text().style.colour, 0x123456u);
}

TEST_F(TextCommands, PrintShowsStyledPixels) {
    ASSERT_EQ(Run("SetFontColor($FF0000)\nTextOut(10, 10, \"[u]__[/u]\")\nTextOut(10, 30, \"[color=$00FF00]#[/color]\")"), kOk);
    // The underline row (row 7 of the line) in the text colour.
    EXPECT_EQ(FramePixel(12, 17), 0xFF0000u);
    EXPECT_GT(InkPixels(10, 30, 8, 8, displayColour), 0);
    // The tag's colour has to win over the red set by SetFontColor. Which pixels "#" covers
    // depends on the font, so the whole cell is searched for one green pixel.
    bool green = false;
    for (int y = 30; y < 38; ++y)
        for (int x = 10; x < 18; ++x) green |= FramePixel(x, y) == 0x00FF00u;
    EXPECT_TRUE(green);
}

TEST_F(TextCommands, TextOutResolvesPositionsAndLeavesTheCursor) {
    ASSERT_EQ(Run("Locate(5, 5)\nTextOut(#CENTER, #BOTTOM, \"abcd\")"), kOk);
    EXPECT_EQ(Text().cursor.x, 5);
    EXPECT_EQ(Text().cursor.y, 5);
    // "abcd" is 32 pixels wide, so on the display of 200 by 120 it starts at (200 - 32) / 2 = 84
    // and 120 - 8 = 112.
    EXPECT_GT(InkPixels(84, 112, 32, 8, displayColour), 0);
    EXPECT_EQ(InkPixels(0, 0, displayWidth, 112, displayColour), 0);
    // An empty or blank text does nothing.
    ASSERT_EQ(Run("TextOut(0, 0, \"\")\nTextOut(0, 0, \" \\n \")"), kOk);
}

TEST_F(TextCommands, TextsLargerThanTheDisplayAreClipped) {
    EXPECT_EQ(Text().cursor.rightMargin, displayWidth - 1);  // the display's opening set it
    // The positions push the text over each edge of the display, and all of it must be clipped
    // without an error. The wrap width of 0 turns wrapping off, so text object 1 is a single line
    // of 2000 characters, far wider than the display.
    ASSERT_EQ(Run("s = \"\"\nFor i = 1 To 400 s = s .. \"word \" Next\n"
                  "TextOut(-500, -3, s)\nTextOut(150, 115, s)\nTextOut(#CENTER, #CENTER, s, #CENTER, 0)\n"
                  "TextOut(0, 0, s, #RIGHT, -20)\nCreateTextObject(1, s, #LEFT, 0)\nDisplayTextObject(1, -3000, 100)\n"
                  "Locate(0, 0)\nPrint(s)"),
              kOk);
    // 2000 characters wrap into 80 lines of 25 below the display's bottom.
    EXPECT_EQ(Text().cursor.y, 79 * 8);
    EXPECT_EQ(FindTextObject(1)->width, 2000 * 8);  // the last space too
}

TEST_F(TextCommands, PrintIntoASelectedMaskSetsItsBits) {
    ASSERT_EQ(Run("CreateBrush(1, 32, 8, $FF0000)\nSelectMask(1)\nSetMaskMode(#MASKINVISIBLE)\nPrint(\"####\")\nEndSelect()"), kOk);
    // The brush got a mask (all visible) and the text cleared its bits.
    ASSERT_EQ(Run("DisplayBrush(1, 0, 0)"), kOk);
    EXPECT_GT(InkPixels(0, 0, 32, 8, displayColour), 0);
    // Some pixels have to vanish, but not all: "####" spans the full 32 pixels of the brush, and
    // the gaps within the characters stay visible.
    EXPECT_LT(InkPixels(0, 0, 32, 8, displayColour), 32 * 8);
}

TEST_F(TextCommands, PrintIntoASelectedBrushUsesItsMargins) {
    ASSERT_EQ(Run("CreateBrush(1, 40, 20, $0000FF)\nSelectBrush(1)\nPrint(\"abcdefgh\")\n"
                  "result = TextExtent(\"x\").width\nEndSelect()\nDisplayBrush(1, 100, 50)"),
              kOk);
    // Wrapped inside the brush: 5 characters on the first line.
    EXPECT_GT(InkPixels(100, 50, 40, 16, 0x0000FF), 0);
    // The brush holds 40 / 8 = 5 characters a line, so the word is broken and "fgh" lands on the
    // second line, 8 pixels below the brush's top at 50.
    EXPECT_GT(InkPixels(100, 58, 40, 8, 0x0000FF), 0);
    EXPECT_EQ(InkPixels(0, 0, 100, 50, displayColour), 0);
    // The display's cursor is back.
    EXPECT_EQ(Text().cursor.x, 0);
    EXPECT_EQ(Text().cursor.rightMargin, displayWidth - 1);
}

// Fonts on disk: FONT.font listing sizes 4 and 6, the size files under
// font/. The 4-pixel "A" is a block.
void WriteFonts(const TempDir& dir, const std::string& folder) {
    FontSpec s;
    s.loChar = s.hiChar = 'A';
    s.baseline = 3;
    s.xSize = 4;
    s.glyphs = {{"###.", "###.", "###.", "###."}, {"#...", "....", "....", "...."}};
    // Both sizes are listed but just block/4 is written below, which makes size 6 the case of a
    // listed size without a file. The folder is put in front as it is, so it must be empty or end
    // in a slash.
    dir.Write(folder + "block.font", ContentsBytes({{"block/6", 6}, {"block/4", 4}}));
    dir.Write(folder + "block/4", FontFileBytes(s));
}

class FontsByName : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        cwd = buf;
        // Font names without a path are looked up from the working directory, so the test moves
        // into its own empty one.
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
    }
    void TearDown() override {
        // The working directory belongs to the whole process and must be restored for later tests.
        // EXPECT is used so that the rest of the cleanup still runs if this fails.
        EXPECT_EQ(chdir(cwd.c_str()), 0);
        // Linked files are registered globally and would otherwise be found by the next test.
        ClearLinkedFiles();
        TextTest::TearDown();
    }
    TempDir dir;
    std::string cwd;
};

TEST_F(FontsByName, FoundUnderTheirNameAndUnderFonts) {
    WriteFonts(dir, "");
    ASSERT_EQ(Run("SetFont(\"block.font\", 4)\nresult = TextHeight(\"\")"), kOk);
    EXPECT_EQ(Result(), "4");
    EXPECT_EQ(Text().CurrentFont().name, "block.font");
    // A size the contents file lists but whose file is missing.
    EXPECT_EQ(Run("SetFont(\"block.font\", 6)"), kErrComposedMessage);
    // A failed SetFont leaves the built-in font working.
    ASSERT_EQ(Run("result = TextHeight(\"\")\nPrint(\"ok\")"), kOk);
    // The height is 8, not 4: after the failure the built-in font is current, not the block font
    // set before it.
    EXPECT_EQ(Result(), "8");
    TempDir other;
    WriteFonts(other, "Fonts/");
    // Leaving the first directory makes sure that its copy of block.font cannot be the one found;
    // here the font exists only under Fonts/.
    ASSERT_EQ(chdir(other.path().c_str()), 0);
    ASSERT_EQ(Run("SetFont(\"block.font\", 4)\nLocate(0, 40)\nPrint(\"AAA\")"), kOk);
    EXPECT_EQ(Text().cursor.x, 12);
    // Each "A" has 3 by 4 = 12 set pixels in a cell 4 wide, so three of them give 36 pixels and an
    // advance of 12.
    EXPECT_EQ(InkPixels(0, 40, 12, 4, displayColour), 36);
}

TEST_F(FontsByName, APathedContentsFileFindsItsSizesBesideIt) {
    WriteFonts(dir, "deep/");
    ASSERT_EQ(Run("SetFont(\"" + dir.path() + "/deep/block.font\", 4)"), kOk);
    EXPECT_EQ(Text().CurrentFont().height, 4);
    // Changing to the same name and size keeps the font; the built-in
    // font by name in any case.
    ASSERT_EQ(Run("SetFont(\"topaz.FONT\", 8)"), kOk);
    EXPECT_TRUE(Text().CurrentFont().builtin);
}

TEST_F(FontsByName, FilesLinkedIntoTheAppletAreFoundByTheirDeclaredName) {
    // Both files inside one container file, as an applet carries them.
    FontSpec s;
    s.loChar = s.hiChar = 'A';
    s.baseline = 3;
    s.glyphs = {{"#", "#", "#", "#", "#"}, {".", ".", ".", ".", "."}};
    const std::vector<uint8_t> contents = ContentsBytes({{"linked/5", 5}});
    const std::vector<uint8_t> font = FontFileBytes(s);
    // The container starts with 100 filler bytes, then come the contents file at offset 100 and
    // the font straight behind it. The links below give each part's offset and length, so they
    // must follow this order.
    std::vector<unsigned char> container(100, 0);
    container.insert(container.end(), contents.begin(), contents.end());
    container.insert(container.end(), font.begin(), font.end());
    const std::string path = dir.Write("applet.kla", container);
    RegisterLinkedFile("Fonts/linked.font", ":::chunk100:" + std::to_string(contents.size()) + "*.font@" + path);
    // This is registered with backslashes and a capital L, while the contents file says
    // "linked/5": the lookup has to ignore case and the kind of separator.
    RegisterLinkedFile("Fonts\\Linked\\5", ":::chunk" + std::to_string(100 + contents.size()) + ":" +
                                               std::to_string(font.size()) + "*@" + path);
    ASSERT_EQ(Run("SetFont(\"linked.font\", 5)\nresult = TextHeight(\"\")"), kOk);
    EXPECT_EQ(Result(), "5");
}

using TextObjects = TextTest;

TEST_F(TextObjects, CreatedDisplayedAndFreedLikeBrushes) {
    ASSERT_EQ(Run("CreateTextObject(1, \"Hi there\")\nDisplayTextObject(1, #RIGHT, 0)"), kOk);
    TextObject* t = FindTextObject(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 64);
    EXPECT_EQ(t->height, 8);
    // The space in "Hi there" has a cell too.
    EXPECT_EQ(t->cells.size(), 8u);
    EXPECT_GT(InkPixels(displayWidth - 64, 0, 64, 8, displayColour), 0);
    EXPECT_EQ(InkPixels(0, 0, displayWidth - 64, 8, displayColour), 0);
    int32_t w = 0;
    EXPECT_EQ(TextObjectAttribute(1, 0, &w), kOk);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(TextObjectAttribute(1, 1, &w), kOk);
    EXPECT_EQ(w, 8);
    // Attributes 0 and 1 are the width and the height; 5 is not known for text objects, even
    // though object 1 exists.
    EXPECT_EQ(TextObjectAttribute(1, 5, &w), kErrUnknownAttribute);
    EXPECT_EQ(TextObjectAttribute(2, 0, &w), kErrTextObjectNotFound);
    // A new text under the same number replaces it; the style at creation
    // is kept.
    ASSERT_EQ(Run("CreateTextObject(1, \"[b]x\")\nSetFontStyle(#NORMAL)"), kOk);
    // Bold adds one column to the 8 pixels of "x".
    EXPECT_EQ(FindTextObject(1)->width, 9);
    ASSERT_EQ(Run("FreeTextObject(1)"), kOk);
    EXPECT_EQ(FindTextObject(1), nullptr);
}

TEST_F(TextObjects, CopiedIntoBrushes) {
    EXPECT_EQ(Run("ConvertToBrush(#TEXTOBJECT, 4, 1)"), kErrTextObjectNotFound);
    // The text object is freed before either brush is shown, so both the converted brush and the
    // linked one have to keep their picture without it.
    ASSERT_EQ(Run("CreateTextObject(4, \"[color=$FF00FF]ab\")\nConvertToBrush(#TEXTOBJECT, 4, 1)\n"
                  "GetBrushLink(2, #TEXTOBJECT, 4)\nFreeTextObject(4)\nDisplayBrush(1, 10, 10)\nDisplayBrush(2, 40, 10)"),
              kOk);
    // The copies keep the text's mask: only the glyphs show.
    const int ink = InkPixels(10, 10, 16, 8, displayColour);
    EXPECT_GT(ink, 0);
    // A brush that had lost the mask would fill its whole 16 by 8 box.
    EXPECT_LT(ink, 16 * 8);
    EXPECT_EQ(InkPixels(40, 10, 16, 8, displayColour), ink);
}

TEST_F(TextObjects, AWrapWidthNarrowerThanAWordBreaksIt) {
    ASSERT_EQ(Run("CreateTextObject(2, \"abcdefghij\", #LEFT, 30)"), kOk);
    const TextObject* t = FindTextObject(2);
    ASSERT_NE(t, nullptr);
    EXPECT_LE(t->width, 30);
    // Three characters take 24 of the 30 pixels, and a fourth would need 32. Ten characters make
    // lines of 3, 3, 3 and 1, four lines of 8 pixels.
    EXPECT_EQ(t->height, 32);  // three characters a line
    ASSERT_EQ(Run("CreateTextObject(3, \"a\\nbbb\\ncc\", #CENTER)"), kOk);
    // The widest line, "bbb", sets the width for the centred text.
    EXPECT_EQ(FindTextObject(3)->width, 24);
    EXPECT_EQ(FindTextObject(3)->height, 24);
}

}  // namespace
}  // namespace kal::test
