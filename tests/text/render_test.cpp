// Rendering laid-out text: the picture's box, each style's pixels in the
// drawing order shadow, edge, text, alignment, cells and colour fonts.
#include <gtest/gtest.h>

#include "font/disk_font_writer.h"
#include "text/builtin_font.h"
#include "text/disk_font.h"
#include "text/render_text.h"
#include "text_fixture.h"

namespace kal::test {
namespace {

using V = std::vector<std::string>;

// "I" is one column of four rows in a two-pixel cell; baseline row 2.
Font Stroke() {
    FontSpec s;
    s.loChar = s.hiChar = 'I';
    s.baseline = 2;
    s.xSize = 2;
    s.glyphs = {{"#.", "#.", "#.", "#."}, {"..", "..", "..", ".."}};
    const auto bytes = FontFileBytes(s);
    Font f;
    EXPECT_EQ(ParseDiskFont(bytes.data(), bytes.size(), &f), kOk);
    return f;
}

RenderedText Render(const Font& font, const std::string& text, const TextAttributes& style,
                    TextAlign align = TextAlign::Left, bool cells = false, int32_t wrap = 0) {
    TextLayout layout;
    EXPECT_EQ(ApplyFormatTags(nullptr, text.data(), text.size(), style, false, &layout.text), kOk);
    LayoutRequest lr;
    lr.font = &font;
    lr.tabsAsSpaces = true;
    lr.wrapWidth = wrap;
    EXPECT_EQ(LayoutText(lr, &layout), kOk);
    RenderRequest rr;
    rr.font = &font;
    rr.layout = &layout;
    rr.alignment = align;
    rr.withCells = cells;
    rr.wrapWidth = wrap;
    RenderedText out;
    EXPECT_EQ(RenderText(rr, &out), kOk);
    return out;
}

V Rows(const RenderedText& r) { return MaskRows(r.mask.get(), r.width, r.height); }
uint32_t At(const RenderedText& r, int x, int y) { return BitmapRow(*r.bitmap, y)[x]; }

TEST(RenderText, PlainBoldItalicAndUnderline) {
    const Font f = Stroke();
    TextAttributes a;
    RenderedText r = Render(f, "I", a);
    EXPECT_EQ(r.width, 2);
    EXPECT_EQ(r.height, 4);
    EXPECT_EQ(Rows(r), (V{"#.", "#.", "#.", "#."}));
    EXPECT_EQ(At(r, 0, 0), 0xFFFFFFu);
    a.flags = kStyleNormal | kStyleBold;
    EXPECT_EQ(Rows(Render(f, "I", a)), (V{"##.", "##.", "##.", "##."}));
    // Italic: the top rows move right by baseline / 2, the picture starts
    // (height - baseline) / 2 to the left of the pen.
    a.flags = kStyleNormal | kStyleItalic;
    r = Render(f, "I", a);
    EXPECT_EQ(r.minX, -1);
    EXPECT_EQ(Rows(r), (V{"..#.", "..#.", ".#..", ".#.."}));
    a.flags = kStyleNormal | kStyleItalic | kStyleBold;
    EXPECT_EQ(Rows(Render(f, "I", a)), (V{"..##.", "..##.", ".##..", ".##.."}));
    // Underline: one row below the baseline, over the advance.
    a.flags = kStyleNormal | kStyleUnderlined;
    EXPECT_EQ(Rows(Render(f, "I I", a)), (V{"#...#.", "#...#.", "#...#.", "######"}));
}

TEST(RenderText, ShadowEdgeAndTextAreDrawnInThatOrder) {
    const Font f = Stroke();
    TextAttributes a;
    a.flags = kStyleNormal | kStyleShadow;
    a.shadowDistance = 1;
    a.shadowColour = 0xFF0000;
    RenderedText r = Render(f, "I", a);
    EXPECT_EQ(Rows(r), (V{"#..", "##.", "##.", "##.", ".#."}));
    EXPECT_EQ(At(r, 0, 1), 0xFFFFFFu);
    EXPECT_EQ(At(r, 1, 1), 0xFF0000u);
    a.flags = kStyleNormal | kStyleEdge;
    a.edgeSize = 1;
    a.edgeColour = 0x0000FF;
    r = Render(f, "I", a);
    EXPECT_EQ(r.minX, -1);
    EXPECT_EQ(r.minY, -1);
    EXPECT_EQ(Rows(r), (V{"###.", "###.", "###.", "###.", "###.", "###."}));
    EXPECT_EQ(At(r, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(At(r, 0, 1), 0x0000FFu);
    EXPECT_EQ(At(r, 1, 0), 0x0000FFu);
    // Shadow with edge: the shadow is spread like the edge, below it.
    a.flags = kStyleNormal | kStyleEdge | kStyleShadow;
    a.shadowDirection = kShadowEast;
    a.shadowDistance = 2;
    r = Render(f, "I", a);
    EXPECT_EQ(At(r, 1, 1), 0xFFFFFFu);  // text
    EXPECT_EQ(At(r, 2, 1), 0x0000FFu);  // edge over the shadow's spread
    EXPECT_EQ(At(r, 4, 1), 0xFF0000u);  // shadow spread beyond the edge
}

TEST(RenderText, LaterRunsDrawOverEarlierOnes) {
    const Font f = Stroke();
    TextAttributes a;
    // Each run draws its edge and its text, in text order: the second
    // run's edge covers the first run's text.
    RenderedText r = Render(f, "I[edge=$FF,2]I", a);
    EXPECT_EQ(r.minX, 0);
    EXPECT_EQ(At(r, 0, 2), 0xFFu);
    EXPECT_EQ(At(r, 2, 2), 0xFFFFFFu);
    // Within one run the edge stays below all of its text.
    r = Render(f, "[edge=$FF,2]II", a);
    EXPECT_EQ(At(r, 2, 2), 0xFFFFFFu);
    EXPECT_EQ(At(r, 4, 2), 0xFFFFFFu);
}

TEST(RenderText, AlignmentMovesEachLineAgainstTheWidest) {
    Font f;
    ASSERT_EQ(MakeBuiltinFont(&f), kOk);
    TextAttributes a;
    const RenderedText left = Render(f, "I\nIII", a);
    const RenderedText centre = Render(f, "I\nIII", a, TextAlign::Center);
    const RenderedText right = Render(f, "I\nIII", a, TextAlign::Right);
    ASSERT_EQ(centre.width, 24);
    ASSERT_EQ(centre.height, 16);
    auto firstInk = [](const RenderedText& r, int y) {
        for (int x = 0; x < r.width; ++x)
            if (MaskBit(*r.mask, x, y)) return x;
        return -1;
    };
    const int i = firstInk(left, 3);
    EXPECT_EQ(firstInk(centre, 3), i + 8);
    EXPECT_EQ(firstInk(right, 3), i + 16);
    EXPECT_EQ(firstInk(centre, 11), firstInk(left, 11));
}

TEST(RenderText, WrapWidthCutsThePicture) {
    Font f;
    ASSERT_EQ(MakeBuiltinFont(&f), kOk);
    TextAttributes a;
    a.flags |= kStyleItalic;  // reaches 3 pixels right of the advance and 1 left of the pen
    const RenderedText r = Render(f, "IIII IIII", a, TextAlign::Left, false, 35);
    EXPECT_EQ(r.fullWidth, 36);
    EXPECT_EQ(r.width, 35);
    EXPECT_EQ(r.bitmap->width, 35);
    EXPECT_EQ(r.height, 16);
}

TEST(RenderText, CellsHoldEachCharacterAlone) {
    const Font f = Stroke();
    TextAttributes a;
    a.flags = kStyleNormal | kStyleShadow;
    a.shadowDistance = 1;
    const RenderedText r = Render(f, "I I\nI", a, TextAlign::Left, true);
    // "I", " ", "I" and "I": the newline gets no cell.
    ASSERT_EQ(r.cells.size(), 4u);
    const CharacterCell& c = r.cells[2];
    EXPECT_EQ(c.x, 4);
    EXPECT_EQ(c.y, 0);
    EXPECT_EQ(c.width, 3);
    EXPECT_EQ(c.height, 5);
    EXPECT_EQ(MaskRows(c.mask.get(), c.width, c.height), (V{"#..", "##.", "##.", "##.", ".#."}));
    EXPECT_EQ(r.cells[3].y, 4);
    EXPECT_EQ(MaskRows(r.cells[1].mask.get(), 3, 5), (V{"...", "...", "...", "...", "..."}));
}

TEST(RenderText, ColourFontsKeepTheirColoursWithShearAndUnderline) {
    FontGlyphs g;
    g.ySize = 4;
    g.xSize = 2;
    g.baseline = 2;
    g.style = kFontStyleColour;
    g.loChar = g.hiChar = 'I';
    g.modulo = 2;
    g.charLoc = {2, 2};
    fonttool::ColourPlanes c;
    c.depth = 1;
    c.planePick = 1;
    c.planes = {{0x80, 0, 0x80, 0, 0x80, 0, 0x80, 0}};
    c.palette = {0x000, 0x0F0};
    const auto bytes = fonttool::WriteFontFile(g, "c.font", &c);
    Font f;
    ASSERT_EQ(ParseDiskFont(bytes.data(), bytes.size(), &f), kOk);
    TextAttributes a;
    a.flags = kStyleNormal | kStyleItalic | kStyleUnderlined | kStyleBold | kStyleShadow;
    a.colour = 0xFF0000;
    const RenderedText r = Render(f, "I", a);
    // Sheared like a plain font; bold and shadow have no effect; the
    // underline takes the text colour.
    EXPECT_EQ(Rows(r).at(0).substr(0, 4), "..#.");
    EXPECT_EQ(At(r, 2, 0), 0x00FF00u);
    EXPECT_EQ(Rows(r).at(3).substr(0, 4), ".##.");
    EXPECT_EQ(At(r, 2, 3), 0xFF0000u);
}

}  // namespace
}  // namespace kal::test
