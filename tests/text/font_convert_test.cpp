// The font converter: BDF, PCF and TrueType fonts converted into disk
// fonts and read back by the player's own loader, glyph by glyph against
// the source (a BDF parsed here, FreeType's rendering of the others), and
// the kalimbra font command as a user runs it.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>

#include "font/font_convert.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "text/font_loader.h"
#include "text/work_plane.h"
#include "text_fixture.h"

namespace kal::test {
namespace {

// True for directories as well as files. The tests use it to pass over system fonts that are not
// installed and to look for the files a conversion leaves behind.
bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A glyph of the source: ink rows with their position against the pen.
struct Expected {
    // top counts rows upwards from the baseline to the upper edge of the ink, and a negative left
    // puts ink before the pen. The j of kBdf has left -1 and top 4, and its 6 rows end two below
    // the baseline.
    int left = 0, top = 0, width = 0, rows = 0, advance = 0;
    std::vector<std::string> ink;  // rows of '#' and '.'
};

// What the loaded font draws for character c, as rows over the whole line
// height, with the pen `margin` pixels from the left.
std::vector<std::string> Drawn(const Font& f, int c, int width, int margin) {
    WorkPlane plane;
    plane.Reset(width, f.height);
    GlyphTarget t;
    t.plane = &plane.view();
    // Codes run up to 255, so the cast keeps the byte: 193 is drawn as 0xC1 whether char is signed
    // or not.
    const char ch = static_cast<char>(c);
    RenderGlyphs(f, t, margin, 0, &ch, 1);
    return PlaneRows(plane.view());
}

// The same picture made from the source glyph: its rows start at
// ascent - top, its columns at margin + left.
std::vector<std::string> Placed(const Expected& e, int ascent, int height, int width, int margin) {
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
    // With ascent 7 and margin 3 the j starts at row 7 - 4 = 3 and column 3 - 1 = 2. The at()
    // calls throw when a glyph does not fit the picture, so a wrong ascent or height cannot write
    // past the rows.
    for (int y = 0; y < e.rows; ++y)
        for (int x = 0; x < e.width; ++x)
            if (e.ink[y][x] == '#')
                rows.at(static_cast<size_t>(ascent - e.top + y)).at(static_cast<size_t>(margin + e.left + x)) = '#';
    return rows;
}

void CompareAll(const Font& f, const std::map<int, Expected>& glyphs, int ascent) {
    ASSERT_FALSE(glyphs.empty());
    for (const auto& [c, e] : glyphs) {
        // The margin keeps ink left of the pen inside the picture with two blank columns before
        // it, and the width leaves four after the advance or the ink, whichever reaches further.
        // Stray pixels there show up as a difference. For the j this gives margin 3 and width 3 +
        // 3 + 4 = 10.
        const int margin = std::max(0, -e.left) + 2;
        const int width = margin + std::max(e.advance, e.left + e.width) + 4;
        EXPECT_EQ(Drawn(f, c, width, margin), Placed(e, ascent, f.height, width, margin)) << "character " << c;
        const char ch = static_cast<char>(c);
        EXPECT_EQ(FontTextLength(f, &ch, 1), e.advance) << "character " << c;
    }
}

std::unique_ptr<Font> Load(const fonttool::ConvertResult& r) {
    std::unique_ptr<Font> f;
    // A function that returns a value cannot use ASSERT, so a failed load is only recorded here
    // and callers check the pointer before they use it.
    EXPECT_EQ(LoadDiskFont(r.contentsPath.c_str(), r.size, &f), kOk);
    return f;
}

fonttool::ConvertResult Convert(const std::string& source, const TempDir& dir, int size = 0, int em = 0) {
    // A size or em of 0 leaves that option unset. A failed conversion is recorded with its
    // explanation, and the result is still returned.
    fonttool::ConvertRequest req;
    req.source = source;
    req.directory = dir.path();
    req.options.height = size;
    req.options.em = em;
    fonttool::ConvertResult r;
    std::string problem;
    EXPECT_TRUE(fonttool::ConvertFont(req, &r, &problem)) << problem;
    return r;
}

// A BDF font made here: proportional, with a glyph reaching left of the
// pen, one below the baseline and one above the font's ascent.
const char* kBdf = R"(STARTFONT 2.1
FONT -test-made-medium-r-normal--7-70-75-75-p-40-iso8859-1
SIZE 7 75 75
FONTBOUNDINGBOX 6 9 -1 -2
STARTPROPERTIES 2
FONT_ASCENT 5
FONT_DESCENT 2
ENDPROPERTIES
CHARS 4
STARTCHAR A
ENCODING 65
SWIDTH 500 0
DWIDTH 5 0
BBX 4 5 0 0
BITMAP
60
90
F0
90
90
ENDCHAR
STARTCHAR j
ENCODING 106
SWIDTH 300 0
DWIDTH 3 0
BBX 3 6 -1 -2
BITMAP
20
00
20
20
A0
40
ENDCHAR
STARTCHAR Aacute
ENCODING 193
SWIDTH 500 0
DWIDTH 6 0
BBX 4 7 1 0
BITMAP
20
40
60
90
F0
90
90
ENDCHAR
STARTCHAR space
ENCODING 32
SWIDTH 300 0
DWIDTH 3 0
BBX 1 1 0 0
BITMAP
00
ENDCHAR
ENDFONT
)";

// The glyphs of a BDF text, read without FreeType.
std::map<int, Expected> ParseBdf(const std::string& text) {
    std::map<int, Expected> out;
    std::istringstream in(text);
    std::string word;
    Expected e;
    int code = -1;
    // Reads word by word and acts on a few keywords; the header, SWIDTH and other values fall
    // through unused. BBX has to come before BITMAP, because its row count says how many hex words
    // follow.
    while (in >> word) {
        if (word == "ENCODING") in >> code;
        else if (word == "DWIDTH") in >> e.advance >> word;
        else if (word == "BBX") {
            int xoff = 0, yoff = 0;
            in >> e.width >> e.rows >> xoff >> yoff;
            e.left = xoff;
            // yoff is the lower edge of the box against the baseline, so adding the rows gives the
            // upper edge: -2 + 6 = 4 for the j, 0 + 7 = 7 for Aacute.
            e.top = yoff + e.rows;
        } else if (word == "BITMAP") {
            e.ink.clear();
            for (int y = 0; y < e.rows; ++y) {
                std::string hex;
                in >> hex;
                const unsigned long bits = std::stoul(hex, nullptr, 16);
                // The leftmost pixel is the highest bit of the padded row, so the shift starts
                // from the number of digits written, not from the glyph width. A0 has 8 bits, and
                // its first 3 columns read as #.#.
                const int total = static_cast<int>(hex.size()) * 4;
                std::string row;
                for (int x = 0; x < e.width; ++x) row += (bits >> (total - 1 - x) & 1) ? '#' : '.';
                e.ink.push_back(row);
            }
        } else if (word == "ENDCHAR") {
            out[code] = e;
            // Starts the next glyph from zeros, so that nothing of this one carries over.
            e = Expected{};
        }
    }
    return out;
}

TEST(FontConverter, BdfGlyphsComeBackPixelForPixel) {
    TempDir dir;
    const std::string bdf = dir.Write("made.bdf", kBdf);
    const fonttool::ConvertResult r = Convert(bdf, dir);
    EXPECT_EQ(r.fontName, "made.font");
    // Ascent 5 grows to 7 for the accent; descent 2.
    EXPECT_EQ(r.size, 9);
    EXPECT_TRUE(r.proportional);
    auto f = Load(r);
    ASSERT_TRUE(f);
    // The baseline is the index of the last row above the descent: an ascent of 7 rows puts it at
    // row 6.
    EXPECT_EQ(f->baseline, 6);
    CompareAll(*f, ParseBdf(kBdf), 7);
}

// FreeType's rendering of every character the font has, at the size the
// converter chose.
std::map<int, Expected> FreeTypeGlyphs(const std::string& path, int em, int strikeHeight) {
    // em other than 0 scales an outline font to that size; em 0 picks a stored bitmap size, the
    // first one when strikeHeight is 0 too. A library or font that does not open gives an empty
    // map, which CompareAll reports as a failure.
    std::map<int, Expected> out;
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib)) return out;
    if (FT_New_Face(lib, path.c_str(), 0, &face) == 0) {
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        if (em) FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
        for (int i = 0; !em && i < face->num_fixed_sizes; ++i)
            if (face->available_sizes[i].height == strikeHeight || strikeHeight == 0) {
                FT_Select_Size(face, i);
                break;
            }
        for (int c = 32; c <= 255; ++c) {
            // Index 0 means the font has no glyph for the character, so it is left out of the
            // comparison.
            if (!FT_Get_Char_Index(face, static_cast<FT_ULong>(c))) continue;
            // Outlines are rendered in one-bit mode, since a disk font glyph is compared as plain
            // ink or no ink.
            const FT_Int32 flags = FT_LOAD_RENDER | (em ? FT_LOAD_TARGET_MONO : FT_LOAD_DEFAULT);
            if (FT_Load_Char(face, static_cast<FT_ULong>(c), flags)) continue;
            // The slot belongs to the face and is overwritten by the next load, so the rows are
            // copied into strings.
            const FT_GlyphSlot g = face->glyph;
            Expected e;
            e.left = g->bitmap_left;
            e.top = g->bitmap_top;
            e.width = static_cast<int>(g->bitmap.width);
            e.rows = static_cast<int>(g->bitmap.rows);
            // The advance is in 64ths of a pixel; adding 32 rounds to the nearest, so 544 (8.5
            // pixels) becomes 9.
            e.advance = static_cast<int>((g->advance.x + 32) >> 6);
            for (int y = 0; y < e.rows; ++y) {
                std::string row;
                const unsigned char* p = g->bitmap.buffer + y * g->bitmap.pitch;
                for (int x = 0; x < e.width; ++x) {
                    const bool mono = g->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
                    // Mono rows pack eight pixels a byte, highest bit first: x = 10 is bit 5 of
                    // byte 1. Other bitmaps are read as a byte a pixel, with half coverage or more
                    // counted as ink.
                    const bool on = mono ? (p[x >> 3] >> (7 - (x & 7)) & 1) : p[x] >= 128;
                    row += on ? '#' : '.';
                }
                e.ink.push_back(row);
            }
            out[c] = e;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return out;
}

int Ascent(const std::map<int, Expected>& glyphs, int fontAscent) {
    // The converted font's ascent grows to its tallest glyph, so the baseline must be worked out
    // the same way here: 5 with an accent reaching 7 gives 7.
    int a = fontAscent;
    for (const auto& [c, e] : glyphs) a = std::max(a, e.top);
    return a;
}

TEST(FontConverter, PcfFontsOfXfontsComeBackPixelForPixel) {
    struct Case {
        const char* path;
        int ascent;  // the font's own
    } cases[] = {
        {"/usr/share/fonts/X11/misc/5x8.pcf.gz", 7},
        {"/usr/share/fonts/X11/misc/9x15.pcf.gz", 12},
        {"/usr/share/fonts/X11/75dpi/helvR12-ISO8859-1.pcf.gz", 11},
    };
    int checked = 0;
    for (const Case& c : cases) {
        if (!Exists(c.path)) continue;
        TempDir dir;
        const fonttool::ConvertResult r = Convert(c.path, dir);
        auto f = Load(r);
        ASSERT_TRUE(f) << c.path;
        const auto glyphs = FreeTypeGlyphs(c.path, 0, 0);
        // Names the font in failures reported from inside CompareAll, which knows only character
        // codes.
        SCOPED_TRACE(c.path);
        CompareAll(*f, glyphs, Ascent(glyphs, c.ascent));
        ++checked;
    }
    // Missing fonts are passed over one by one; the test counts as skipped only when none was
    // there to check.
    if (checked == 0) GTEST_SKIP() << "xfonts-base and xfonts-75dpi are not installed";
}

TEST(FontConverter, TrueTypeAtAChosenSizeComesBackPixelForPixel) {
    const std::string ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!Exists(ttf)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    TempDir dir;
    const fonttool::ConvertResult r = Convert(ttf, dir, 18);
    EXPECT_EQ(r.size, 18);
    EXPECT_GT(r.em, 10);
    EXPECT_LE(r.em, 18);
    EXPECT_TRUE(r.proportional);
    auto f = Load(r);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->height, 18);
    // Rendered at the em the converter reports, not at 18, which is the height of the whole line.
    const auto glyphs = FreeTypeGlyphs(ttf, r.em, 0);
    // Guards against a comparison that passes because only a handful of the 224 codes were found.
    EXPECT_GT(glyphs.size(), 180u);
    CompareAll(*f, glyphs, Ascent(glyphs, 0));
    // Another size goes into the same contents file.
    const fonttool::ConvertResult r2 = Convert(ttf, dir, 0, 10);
    std::unique_ptr<Font> first, second;
    // Loading 18 again after the second conversion shows that adding a size keeps the earlier
    // entry.
    EXPECT_EQ(LoadDiskFont(r.contentsPath.c_str(), 18, &first), kOk);
    EXPECT_EQ(LoadDiskFont(r.contentsPath.c_str(), r2.size, &second), kOk);
}

TEST(FontConverter, BadSourcesAndOptionsAreExplained) {
    TempDir dir;
    // Entries in braces are evaluated in order, so the made.bdf written by the third case exists
    // when the fourth names it.
    struct Case {
        std::string source;
        int size, em;
        const char* says;
    } cases[] = {
        {dir.Write("not.ttf", "this is no font"), 0, 0, "cannot read"},
        {dir.File("missing.bdf"), 0, 0, "cannot read"},
        {dir.Write("made.bdf", kBdf), 12, 0, "no 12-pixel size"},
        {dir.File("made.bdf"), 0, 12, "--em is for outline fonts"},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, 0, "needs --size"},
    };
    for (const Case& c : cases) {
        // Only the installed TrueType font may be absent; missing.bdf does not exist on purpose
        // and still has to be tried.
        if (!Exists(c.source) && std::string(c.says) == "needs --size") continue;
        fonttool::ConvertRequest req;
        req.source = c.source;
        req.directory = dir.path();
        req.options.height = c.size;
        req.options.em = c.em;
        fonttool::ConvertResult r;
        std::string problem;
        EXPECT_FALSE(fonttool::ConvertFont(req, &r, &problem)) << c.source;
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    }
}

TEST(FontCommand, ConvertsAsAUserRunsIt) {
    TempDir dir;
    // The capital M is deliberate input: the names expected below are in lower case.
    const std::string bdf = dir.Write("Made.bdf", kBdf);
    ProcessResult r =
        RunProcess({BinPath("kalimbra"), "font", "-o", dir.path() + "/out", bdf}, {dir.path(), {}, {}, 60});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    // 9 is the grown ascent 7 plus the descent 2, and it also names the glyph file made/9.
    EXPECT_NE(r.out.find("SetFont(\"made.font\", 9)"), std::string::npos) << r.out;
    EXPECT_TRUE(Exists(dir.path() + "/out/made.font"));
    EXPECT_TRUE(Exists(dir.path() + "/out/made/9"));
    r = RunProcess({BinPath("kalimbra"), "font", "--name", "other", bdf}, {dir.path(), {}, {}, 60});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_TRUE(Exists(dir.path() + "/other.font"));
    // Status 2 is for a command line that cannot be used: no source, two sources, an unknown
    // option, or a size that is missing or no number. Status 1 is for a proper command whose
    // source cannot be converted.
    struct Bad {
        std::vector<std::string> args;
        int status;
    } bad[] = {
        {{"font"}, 2},
        {{"font", "--size"}, 2},
        {{"font", "--size", "x", bdf}, 2},
        {{"font", "--frobnicate", "1", bdf}, 2},
        {{"font", bdf, bdf}, 2},
        {{"font", dir.File("nothing.ttf")}, 1},
    };
    for (const Bad& b : bad) {
        std::vector<std::string> argv = {BinPath("kalimbra")};
        argv.insert(argv.end(), b.args.begin(), b.args.end());
        r = RunProcess(argv, {dir.path(), {}, {}, 60});
        EXPECT_EQ(r.exitStatus, b.status) << b.args.size();
        // Each refusal must also say something on the error output.
        EXPECT_FALSE(r.err.empty());
    }
    // Asking for help is no error: it needs no source, exits with 0 and prints to the normal
    // output.
    r = RunProcess({BinPath("kalimbra"), "font", "--help"}, {dir.path(), {}, {}, 60});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("usage: kalimbra font"), std::string::npos);
}

}  // namespace
}  // namespace kal::test
