// Rasterising a font file with FreeType.
#include "font/font_source.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>

namespace kal::fonttool {

namespace {

// FreeType handles are released by these deleters on every way out of LoadSourceFont.
struct LibraryFree {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FaceFree {
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using LibraryHandle = std::unique_ptr<FT_LibraryRec_, LibraryFree>;
using FaceHandle = std::unique_ptr<FT_FaceRec_, FaceFree>;

// The rendered glyph in the slot as a one-bit picture.
SourceGlyph TakeGlyph(FT_GlyphSlot slot) {
    SourceGlyph g;
    const FT_Bitmap& b = slot->bitmap;
    // FreeType counts advances in 1/64 pixel; adding 32 before the shift rounds to the nearest
    // pixel: 480 (7.5 pixels) gives 512 >> 6 = 8, and 458 gives 7.
    g.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int32_t>(b.width);
    g.rows = static_cast<int32_t>(b.rows);
    g.pixels.assign(static_cast<size_t>(g.width) * g.rows, 0);
    for (int32_t y = 0; y < g.rows; ++y) {
        // Rows are stepped by the pitch because FreeType may pad them beyond the glyph's width.
        const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
        for (int32_t x = 0; x < g.width; ++x) {
            // Mono bitmaps hold eight pixels per byte with the leftmost in the top bit: x = 10 is
            // bit 5 of byte 1. Otherwise a byte is one pixel's coverage, and 128 or more counts as
            // ink.
            const bool ink = b.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7)) & 1)
                                                                : row[x] >= 128;
            g.pixels[static_cast<size_t>(y) * g.width + x] = ink ? 1 : 0;
        }
    }
    return g;
}

bool RenderIndex(FT_Face face, FT_UInt index, SourceGlyph* out) {
    // The mono target makes FreeType hint and render outlines for one-bit output; bitmap fonts are
    // loaded with the default flags.
    const FT_Int32 flags = FT_LOAD_RENDER | (FT_IS_SCALABLE(face) ? FT_LOAD_TARGET_MONO : FT_LOAD_DEFAULT);
    // FreeType calls return 0 for success, so a nonzero result is the failure here and in the
    // calls below.
    if (FT_Load_Glyph(face, index, flags)) return false;
    if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO))
        return false;
    *out = TakeGlyph(face->glyph);
    return true;
}

// Renders every character of the range and the fallback glyph at the
// face's current size; the ascent and descent that hold them all.
bool RenderAll(FT_Face face, const SourceOptions& o, SourceFont* f, std::string* problem) {
    // Starts afresh on each call, since LoadOutlineFont calls this once per size it tries and
    // nothing of the previous size may remain.
    f->glyphs.assign(static_cast<size_t>(o.last - o.first + 1), SourceGlyph{});
    f->fallback = SourceGlyph{};
    // Glyph 0 is the font's picture for missing characters. If it cannot be rendered, the fallback
    // stays empty and the conversion goes on.
    RenderIndex(face, 0, &f->fallback);
    f->ascent = f->descent = 0;
    auto grow = [f](const SourceGlyph& g) {
        // A blank glyph such as the space has no rows and must not affect the line height.
        if (g.rows == 0) return;
        f->ascent = std::max(f->ascent, g.top);
        // The rows not above the baseline lie below it: 12 rows with top 9 need an ascent of 9 and
        // a descent of 3.
        f->descent = std::max(f->descent, g.rows - g.top);
    };
    grow(f->fallback);
    for (int32_t c = o.first; c <= o.last; ++c) {
        const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
        // Index 0 means that the font does not map the character; its slot keeps present = false,
        // which is no error.
        if (index == 0) continue;
        SourceGlyph& g = f->glyphs[static_cast<size_t>(c - o.first)];
        if (!RenderIndex(face, index, &g)) {
            *problem = "cannot render character " + std::to_string(c);
            return false;
        }
        g.present = true;
        grow(g);
    }
    return true;
}

bool LoadBitmapFont(FT_Face face, const SourceOptions& o, SourceFont* f, std::string* problem) {
    if (o.em) {
        *problem = "--em is for outline fonts; this font has fixed sizes";
        return false;
    }
    int strike = 0;
    std::string sizes;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const int h = face->available_sizes[i].height;
        sizes += (i ? ", " : "") + std::to_string(h);
        // Without a match the strike stays 0, so a height of 0 takes the first size and the check
        // below detects a height that the font lacks.
        if (o.height == h) strike = i;
    }
    if (o.height && face->available_sizes[strike].height != o.height) {
        *problem = "the font has no " + std::to_string(o.height) + "-pixel size (it has " + sizes + ")";
        return false;
    }
    if (FT_Select_Size(face, strike)) {
        *problem = "cannot select the font's size";
        return false;
    }
    if (!RenderAll(face, o, f, problem)) return false;
    // The font's own line spacing, unless a glyph reaches beyond it.
    f->ascent = std::max<int32_t>(f->ascent, static_cast<int32_t>(face->size->metrics.ascender >> 6));
    // The descender is negative below the baseline, hence the sign change: -192 in 1/64 pixel
    // gives 3 rows. Both lines must follow RenderAll, which resets ascent and descent.
    f->descent = std::max<int32_t>(f->descent, static_cast<int32_t>(-face->size->metrics.descender >> 6));
    return true;
}

bool SetEm(FT_Face face, int32_t em, std::string* problem) {
    // A width of 0 tells FreeType to use the same value as for the height.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) == 0) return true;
    *problem = "cannot set the size " + std::to_string(em);
    return false;
}

bool LoadOutlineFont(FT_Face face, const SourceOptions& o, SourceFont* f, std::string* problem) {
    // A given em takes precedence over the height, and the line height is then whatever the glyphs
    // need.
    if (o.em) {
        f->em = o.em;
        return SetEm(face, o.em, problem) && RenderAll(face, o, f, problem);
    }
    if (o.height < 1) {
        *problem = "an outline font needs --size (the line height in pixels) or --em";
        return false;
    }
    // The largest size whose glyphs fit the height; the rows left over go
    // below the baseline.
    for (int32_t em = o.height; em >= 1; --em) {
        // Each try renders the whole range again, because only the finished glyphs show the rows
        // they need. Going down one pixel at a time from em = height, the first fit ends the
        // search, and its glyphs are already in *f.
        if (!SetEm(face, em, problem) || !RenderAll(face, o, f, problem)) return false;
        if (f->ascent + f->descent > o.height) continue;
        f->em = em;
        // Makes the line exactly as high as asked: for a height of 16, glyphs with ascent 12 and
        // descent 3 get a descent of 4.
        f->descent = o.height - f->ascent;
        return true;
    }
    *problem = "no size of the font fits " + std::to_string(o.height) + " pixels";
    return false;
}

}  // namespace

bool LoadSourceFont(const std::string& path, const SourceOptions& options, SourceFont* out, std::string* problem) {
    // RenderAll sizes its glyph table as last - first + 1, so the range must not be empty or
    // reversed.
    if (options.first < 0 || options.last > 255 || options.first > options.last) {
        *problem = "the characters must lie within 0..255, the first not after the last";
        return false;
    }
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) {
        *problem = "cannot start FreeType";
        return false;
    }
    LibraryHandle library(lib);
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &face)) {
        *problem = "cannot read " + path + " as a font";
        return false;
    }
    // Declared after the library handle and therefore destroyed before it. FT_Done_FreeType also
    // frees the library's faces, so in the reverse order the face would be freed twice.
    FaceHandle faceHandle(face);
    // Character codes are Latin-1, the first 256 code points.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) && face->num_charmaps > 0)
        FT_Set_Charmap(face, face->charmaps[0]);
    // A font with both outlines and fixed sizes is treated as an outline font.
    out->scalable = FT_IS_SCALABLE(face);
    const bool ok = out->scalable ? LoadOutlineFont(face, options, out, problem)
                                  : (face->num_fixed_sizes > 0 ? LoadBitmapFont(face, options, out, problem) : false);
    // The loaders give their own reasons; this covers a font without either kind of glyph, and it
    // relies on *problem being empty on entry.
    if (!ok && problem->empty()) *problem = path + " has neither outlines nor bitmaps";
    return ok;
}

}  // namespace kal::fonttool
