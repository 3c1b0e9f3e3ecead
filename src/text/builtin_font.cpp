// The built-in font's tables. The glyph shapes come from the public-domain
// misc-fixed 5x8 font of xfonts-base ("Public domain font. Share and
// enjoy."), placed one column in from the left of each 8 x 8 cell; the box
// of cell 96 was drawn for this player. builtin_font_glyphs.cpp is
// generated from that font by tools/font/make_builtin_font.cpp.
#include "text/builtin_font.h"

#include <new>
#include <strings.h>

namespace kal {

namespace {

constexpr int32_t kCellSize = 8;
constexpr int32_t kLoChar = 32, kHiChar = 255;

int32_t CellFor(int32_t c) {
    if (c >= 32 && c <= 127) return c - 32;
    if (c == 160) return 0;
    if (c >= 161 && c <= 255) return 97 + (c - 161);
    return kBuiltinBoxCell;  // 128..159 and the entry for characters outside the range
}

}  // namespace

ErrorCode MakeBuiltinFont(Font* font) {
    try {
        FontGlyphs& g = font->glyphs;
        g = FontGlyphs{};
        g.ySize = kCellSize;
        g.xSize = kCellSize;
        g.baseline = 6;
        g.boldSmear = 1;
        g.loChar = kLoChar;
        g.hiChar = kHiChar;
        g.modulo = kBuiltinFontCellCount;  // one byte per cell and row
        g.charData.assign(static_cast<size_t>(g.modulo) * kCellSize + kCharDataSlack, 0);
        for (int32_t cell = 0; cell < kBuiltinFontCellCount; ++cell)
            for (int32_t row = 0; row < kCellSize; ++row)
                g.charData[static_cast<size_t>(row) * g.modulo + cell] = kBuiltinFontCells[cell][row];
        for (int32_t i = 0; i < g.GlyphCount(); ++i) {
            const int32_t cell = CellFor(i == g.GlyphCount() - 1 ? -1 : kLoChar + i);
            g.charLoc.push_back(static_cast<uint32_t>(cell * kCellSize) << 16 | kCellSize);
        }
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
    font->name = kBuiltinFontName;
    font->size = kBuiltinFontSize;
    font->height = kCellSize;
    font->baseline = 6;
    font->kind = FontKind::OnePlane;
    font->antiAlias = false;
    font->builtin = true;
    return kOk;
}

bool IsBuiltinFontRequest(const char* name, int32_t size) {
    return size == kBuiltinFontSize && strcasecmp(name, kBuiltinFontName) == 0;
}

}  // namespace kal
