// Fonts: the built-in font's cell layout, drawing and measuring strings,
// and the disk font reader with files that are valid, coloured, laid out
// by hand, or that lie about their counts and offsets.
#include <gtest/gtest.h>

#include <cstring>

#include "font/disk_font_writer.h"
#include "text/builtin_font.h"
#include "text/disk_font.h"
#include "text/work_plane.h"
#include "text_fixture.h"

namespace kal::test {
namespace {

Font Builtin() {
    Font f;
    EXPECT_EQ(MakeBuiltinFont(&f), kOk);
    return f;
}

std::vector<std::string> Draw(const Font& f, const std::string& s, int32_t width, int32_t x = 0) {
    WorkPlane plane;
    plane.Reset(width, f.height);
    GlyphTarget t;
    t.plane = &plane.view();
    RenderGlyphs(f, t, x, 0, s.data(), s.size());
    return PlaneRows(plane.view());
}

std::vector<std::string> CellRows(int cell) {
    std::vector<std::string> rows;
    for (int y = 0; y < 8; ++y) {
        std::string r;
        for (int x = 0; x < 8; ++x) r += (kBuiltinFontCells[cell][y] >> (7 - x) & 1) ? '#' : '.';
        rows.push_back(r);
    }
    return rows;
}

TEST(BuiltinFont, CharactersMapToTheirCells) {
    const Font f = Builtin();
    EXPECT_EQ(f.name, "topaz.font");
    EXPECT_EQ(f.height, 8);
    EXPECT_EQ(f.baseline, 6);
    EXPECT_EQ(f.glyphs.GlyphCount(), 225);
    EXPECT_EQ(f.glyphs.modulo, 192);
    struct Case {
        int c, cell;
    } cases[] = {{32, 0},   {65, 33},   {127, 95},  {128, 96}, {159, 96},
                 {160, 0},  {161, 97},  {255, 191}, {0, 96},   {31, 96}};
    for (const Case& k : cases) EXPECT_EQ(Draw(f, std::string(1, static_cast<char>(k.c)), 8), CellRows(k.cell)) << k.c;
    // The box is a glyph of its own, 160 is blank, and letters are not.
    EXPECT_NE(CellRows(96), CellRows(0));
    EXPECT_EQ(Draw(f, "\xa0", 8), CellRows(0));
    EXPECT_NE(CellRows(33), CellRows(0));
}

TEST(BuiltinFont, MeasuresEightPixelsACharacter) {
    const Font f = Builtin();
    EXPECT_EQ(FontTextLength(f, "Hello", 5), 40);
    const FontExtent e = FontTextExtent(f, "Hello", 5);
    EXPECT_EQ(e.width, 40);
    EXPECT_EQ(e.height, 8);
    EXPECT_EQ(e.minX, 0);
    EXPECT_EQ(e.maxX, 39);
    EXPECT_EQ(e.minY, -6);
    EXPECT_EQ(e.maxY, 1);
    // An empty string measures the one character it ends with.
    EXPECT_EQ(FontTextExtent(f, "", 0).width, 8);
}

TEST(BuiltinFont, GlyphsClipAtThePlaneEdges) {
    const Font f = Builtin();
    // Drawn half outside on both sides: the visible columns only, no crash.
    const auto left = Draw(f, "H", 8, -4);
    const auto full = Draw(f, "H", 8, 0);
    for (int y = 0; y < 8; ++y) EXPECT_EQ(left[y].substr(0, 4), full[y].substr(4, 4));
    const auto right = Draw(f, "HH", 12, 6);
    for (int y = 0; y < 8; ++y) EXPECT_EQ(right[y].substr(6, 6), full[y].substr(0, 6));
}

// Two glyphs and the fallback: A is 3 wide, B 2 wide, the fallback 1.
FontSpec ProportionalSpec() {
    FontSpec s;
    s.loChar = 'A';
    s.hiChar = 'B';
    s.baseline = 2;
    s.xSize = 4;
    s.flags = kFontFlagProportional;
    s.glyphs = {{"###", "#.#", "###"}, {"##", ".#", "##"}, {"#", "#", "#"}};
    s.space = {4, 3, 2};
    s.kern = {0, -1, 1};
    return s;
}

Font Parse(const std::vector<uint8_t>& bytes, ErrorCode* code = nullptr) {
    Font f;
    const ErrorCode e = ParseDiskFont(bytes.data(), bytes.size(), &f);
    if (code) *code = e;
    else EXPECT_EQ(e, kOk);
    return f;
}

TEST(DiskFont, ProportionalFontsUseKernAndSpace) {
    const Font f = Parse(FontFileBytes(ProportionalSpec()));
    EXPECT_EQ(f.height, 3);
    EXPECT_EQ(f.baseline, 2);
    // A advances 0 + 4, B -1 + 3, anything else the fallback's 1 + 2.
    EXPECT_EQ(FontTextLength(f, "AB", 2), 6);
    EXPECT_EQ(FontTextLength(f, "AZ", 2), 7);
    // B starts at 4 - 1, the fallback at 6 + 1.
    EXPECT_EQ(Draw(f, "ABZ", 12), (std::vector<std::string>{"#####..#....", "#.#.#..#....", "#####..#...."}));
    const FontExtent e = FontTextExtent(f, "BA", 2);
    // B starts at -1; A ends at 2 + 3.
    EXPECT_EQ(e.minX, -1);
    EXPECT_EQ(e.maxX, 4);
    EXPECT_EQ(e.width, 6);
}

TEST(DiskFont, FixedFontsWithoutTablesMeasureLengthTimesXSize) {
    FontSpec s = ProportionalSpec();
    s.flags = 0;
    s.space.clear();
    s.kern.clear();
    const Font f = Parse(FontFileBytes(s));
    EXPECT_EQ(FontTextLength(f, "ABBA", 4), 16);
    const FontExtent e = FontTextExtent(f, "ABBA", 4);
    EXPECT_EQ(e.minX, 0);
    EXPECT_EQ(e.maxX, 15);
    // The proportional flag alone makes the widths come from the glyphs.
    s.flags = kFontFlagProportional;
    EXPECT_EQ(FontTextExtent(Parse(FontFileBytes(s)), "A", 1).maxX, 2);
}

// A font file laid out byte by byte: identifier at 50, fields at 110,
// pointers counted from 32.
std::vector<uint8_t> HandMadeFont() {
    std::vector<uint8_t> f(200, 0);
    auto u16 = [&](size_t at, uint32_t v) {
        f[at] = static_cast<uint8_t>(v >> 8);
        f[at + 1] = static_cast<uint8_t>(v);
    };
    auto u32 = [&](size_t at, uint32_t v) {
        u16(at, v >> 16);
        u16(at + 2, v & 0xFFFF);
    };
    u16(50, 0x0F80);
    u16(110, 2);        // YSize
    u16(114, 8);        // XSize
    u16(116, 1);        // Baseline
    f[122] = 'x';       // LoChar
    f[123] = 'x';       // HiChar
    u32(124, 150 - 32); // CharData
    u16(128, 2);        // Modulo
    u32(130, 160 - 32); // CharLoc: two entries
    f[150] = 0xF0;      // row 0: ####
    f[152] = 0x90;      // row 1: #..#
    u32(160, 4);        // 'x': offset 0, 4 wide
    u32(164, 1);        // the rest: offset 0, 1 wide
    return f;
}

TEST(DiskFont, ReadsAFileLaidOutByHand) {
    const Font f = Parse(HandMadeFont());
    EXPECT_EQ(f.kind, FontKind::OnePlane);
    EXPECT_EQ(f.height, 2);
    EXPECT_EQ(Draw(f, "x", 8), (std::vector<std::string>{"####....", "#..#...."}));
    EXPECT_EQ(Draw(f, "y", 8), (std::vector<std::string>{"#.......", "#......."}));
    EXPECT_EQ(FontTextLength(f, "xyz", 3), 24);
}

TEST(DiskFont, FilesThatLieAreRefused) {
    struct Case {
        const char* what;
        void (*spoil)(std::vector<uint8_t>&);
    } cases[] = {
        {"wrong identifier", [](std::vector<uint8_t>& f) { f[51] = 0x81; }},
        {"CharLoc past CharData", [](std::vector<uint8_t>& f) { f[163] = 17; }},
        {"glyph offset past the row", [](std::vector<uint8_t>& f) { f[164] = 1; }},
        {"Modulo 0", [](std::vector<uint8_t>& f) { f[128] = f[129] = 0; }},
        {"YSize 0", [](std::vector<uint8_t>& f) { f[110] = f[111] = 0; }},
        {"HiChar below LoChar", [](std::vector<uint8_t>& f) { f[123] = 'a'; }},
        {"CharData past the end", [](std::vector<uint8_t>& f) { f[127] = 250; }},
        {"CharLoc past the end", [](std::vector<uint8_t>& f) { f[133] = 180; }},
        {"pointer wrapping round", [](std::vector<uint8_t>& f) { f[130] = f[131] = f[132] = f[133] = 0xFF; }},
        {"CharSpace past the end", [](std::vector<uint8_t>& f) { f[137] = 200; }},
        {"CharKern past the end", [](std::vector<uint8_t>& f) { f[141] = 199; }},
        {"cut before the fields", [](std::vector<uint8_t>& f) { f.resize(120); }},
        {"cut inside CharLoc", [](std::vector<uint8_t>& f) { f.resize(165); }},
        {"a huge Modulo", [](std::vector<uint8_t>& f) { f[128] = f[129] = 0xFF; }},
        {"colour font without colour fields", [](std::vector<uint8_t>& f) { f[112] = kFontStyleColour; f.resize(150); }},
        {"colour font of depth 9", [](std::vector<uint8_t>& f) { f[112] = kFontStyleColour; f[146] = 9; }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = HandMadeFont();
        c.spoil(bytes);
        ErrorCode e = kOk;
        Font f = Parse(bytes, &e);
        EXPECT_EQ(e, kErrComposedMessage) << c.what;
        EXPECT_TRUE(f.glyphs.charLoc.empty()) << c.what;
    }
}

TEST(DiskFont, ContentsFilesListSizes) {
    std::vector<FontContentsEntry> entries;
    const auto bytes = ContentsBytes({{"a/8", 8}, {"a/12", 12}});
    ASSERT_TRUE(ParseFontContents(bytes.data(), bytes.size(), &entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].fileName, "a/12");
    EXPECT_EQ(entries[1].ySize, 12);
    // Tagged and outline contents files are refused; a count beyond the
    // file's end reads the whole entries that are there.
    for (uint8_t id : {0x02, 0x03}) {
        auto other = bytes;
        other[1] = id;
        EXPECT_FALSE(ParseFontContents(other.data(), other.size(), &entries));
    }
    auto cut = bytes;
    cut[3] = 200;
    cut.resize(cut.size() - 1);
    entries.clear();
    ASSERT_TRUE(ParseFontContents(cut.data(), cut.size(), &entries));
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_FALSE(ParseFontContents(cut.data(), 3, &entries));
}

// A two-plane colour font: glyph A uses colours 1, 2 and 3, the fallback 0.
std::vector<uint8_t> ColourFont(uint8_t planePick = 3) {
    FontGlyphs g;
    g.ySize = 2;
    g.xSize = 3;
    g.baseline = 1;
    g.style = kFontStyleColour;
    g.loChar = 'A';
    g.hiChar = 'A';
    g.modulo = 2;
    g.charLoc = {3, 3u << 16 | 1};
    fonttool::ColourPlanes c;
    c.depth = 2;
    c.planePick = planePick;
    // Row 0: indices 1 2 3; row 1: 0 3 0 (plane 0 = bit 0).
    c.planes = {{0xA0, 0, 0x40, 0}, {0x60, 0, 0x40, 0}};
    if (!(planePick & 2)) c.planes[1].clear();
    c.planeOnOff = planePick & 2 ? 0 : 2;
    c.palette = {0x000, 0xF00, 0x0F0, 0x00F};
    return fonttool::WriteFontFile(g, "colour.font", &c);
}

TEST(DiskFont, ColourFontsBuildTheirGlyphPicture) {
    const Font f = Parse(ColourFont());
    ASSERT_EQ(f.kind, FontKind::Colour);
    ASSERT_TRUE(f.colourGlyphs && f.colourMask);
    EXPECT_EQ(f.colourGlyphs->width, 16);
    EXPECT_EQ(f.colourGlyphs->height, 2);
    const uint32_t row0[] = {0xFF0000, 0x00FF00, 0x0000FF, kColourFontKey};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(BitmapRow(*f.colourGlyphs, 0)[x], row0[x]) << x;
    EXPECT_EQ(MaskRows(f.colourMask.get(), 4, 2), (std::vector<std::string>{"###.", ".#.."}));
    // Drawn through the mask into a picture whose mask gets the bits.
    BitmapHandle b(AllocBitmap(6, 2));
    MaskHandle m(AllocMask(6, 2, true));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) BitmapRow(*b, y)[x] = 0x123456;
    GlyphTarget t;
    t.bitmap = b.get();
    t.mask = m.get();
    EXPECT_EQ(RenderGlyphs(f, t, 1, 0, "A", 1), 4);
    EXPECT_EQ(BitmapRow(*b, 0)[1], 0xFF0000u);
    EXPECT_EQ(BitmapRow(*b, 1)[1], 0x123456u);
    EXPECT_EQ(MaskRows(m.get(), 6, 2), (std::vector<std::string>{".###..", "..#..."}));
}

TEST(DiskFont, ColourPlanesThatAreNotStoredTakeTheirOnOffBit) {
    // Plane 1 is not stored and always on: indices 2 and 3 only.
    const Font f = Parse(ColourFont(1));
    EXPECT_EQ(BitmapRow(*f.colourGlyphs, 0)[0], 0x0000FFu);  // 1 | 2
    EXPECT_EQ(BitmapRow(*f.colourGlyphs, 0)[1], 0x00FF00u);  // 0 | 2
    EXPECT_EQ(BitmapRow(*f.colourGlyphs, 1)[0], 0x00FF00u);
}

TEST(DiskFont, ColourFontsWithBadPlanesAreRefused) {
    for (size_t cut : {size_t{150}, size_t{170}}) {
        auto bytes = ColourFont();
        bytes.resize(cut);
        ErrorCode e = kOk;
        Parse(bytes, &e);
        EXPECT_EQ(e, kErrComposedMessage) << cut;
    }
}

}  // namespace
}  // namespace kal::test
