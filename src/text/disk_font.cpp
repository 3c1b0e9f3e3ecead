// Parsing contents files and font files of the disk font format.
#include "text/disk_font.h"

#include <cstring>
#include <new>

#include "pictures/brush_registry.h"

namespace kal {

namespace {

// Big-endian reads inside a buffer; every read checks its range first.
class ByteView {
public:
    // Holds only a pointer into the caller's buffer, which must outlive the view.
    ByteView(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // Written as a subtraction so that a huge length cannot overflow a sum. In 100 bytes, offset
    // 90 allows a length of 10 but not 11; an offset above the size fails first, before the
    // subtraction could wrap.
    bool Has(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }
    // The accessors from here on do no checking; a call of Has or Table must have covered the
    // bytes beforehand.
    uint32_t U8(size_t at) const { return data_[at]; }
    uint32_t U16(size_t at) const { return static_cast<uint32_t>(data_[at]) << 8 | data_[at + 1]; }
    uint32_t U32(size_t at) const { return U16(at) << 16 | U16(at + 2); }
    const uint8_t* At(size_t at) const { return data_ + at; }

private:
    const uint8_t* data_;
    size_t size_;
};

// A pointer field of the hunk data: an offset from kFontHunkData; false
// when the table it points to does not fit in the file.
bool Table(const ByteView& v, uint32_t pointer, uint64_t length, size_t* at) {
    // Added in 64 bits, because a pointer near the 32-bit limit would otherwise wrap round to a
    // small, seemingly valid offset.
    const uint64_t offset = uint64_t{kFontHunkData} + pointer;
    if (!v.Has(offset, length)) return false;
    *at = static_cast<size_t>(offset);
    return true;
}

// The text font fields at kTextFontOffset, in file order.
struct TextFontFields {
    uint32_t charData = 0, charLoc = 0, charSpace = 0, charKern = 0;
};
// The last field read below ends at byte 32; the remaining two bytes are required but not used.
inline constexpr size_t kTextFontSize = 34;

bool ReadTextFont(const ByteView& v, FontGlyphs* g, TextFontFields* p) {
    const size_t t = kTextFontOffset;
    if (!v.Has(t, kTextFontSize)) return false;
    g->ySize = static_cast<int32_t>(v.U16(t));
    g->style = static_cast<int32_t>(v.U8(t + 2));
    g->flags = static_cast<int32_t>(v.U8(t + 3));
    g->xSize = static_cast<int32_t>(v.U16(t + 4));
    g->baseline = static_cast<int32_t>(v.U16(t + 6));
    g->boldSmear = static_cast<int32_t>(v.U16(t + 8));
    g->accessors = static_cast<int32_t>(v.U16(t + 10));
    g->loChar = static_cast<int32_t>(v.U8(t + 12));
    g->hiChar = static_cast<int32_t>(v.U8(t + 13));
    // Table pointers are only collected here. They are resolved later, when the glyph count and
    // the row length that give the table sizes are known.
    p->charData = v.U32(t + 14);
    g->modulo = static_cast<int32_t>(v.U16(t + 18));
    p->charLoc = v.U32(t + 20);
    p->charSpace = v.U32(t + 24);
    p->charKern = v.U32(t + 28);
    // Later steps rely on this: a height or row length of zero would leave no pixels, and a
    // reversed character range would spoil the glyph count.
    return g->ySize > 0 && g->modulo > 0 && g->hiChar >= g->loChar;
}

// Each entry packs the glyph's first bit column in the upper 16 bits and its width in the lower
// 16. With 24 bytes per row there are 192 columns, so column 184 with width 8 just fits and column
// 185 does not.
bool ReadCharLoc(const ByteView& v, uint32_t pointer, FontGlyphs* g) {
    const int32_t n = g->GlyphCount();
    size_t at = 0;
    if (!Table(v, pointer, uint64_t(n) * 4, &at)) return false;
    g->charLoc.resize(static_cast<size_t>(n));
    const uint64_t rowBits = uint64_t(g->modulo) * 8;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t loc = v.U32(at + static_cast<size_t>(i) * 4);
        if (uint64_t(loc >> 16) + (loc & 0xFFFF) > rowBits) return false;  // a glyph past the row
        g->charLoc[static_cast<size_t>(i)] = loc;
    }
    return true;
}

// CharSpace or CharKern: absent when the pointer is 0.
bool ReadWords(const ByteView& v, uint32_t pointer, int32_t n, std::vector<int16_t>* out) {
    // A missing table is no error: the vector stays empty, and users of the font have to allow for
    // that.
    if (pointer == 0) return true;
    size_t at = 0;
    if (!Table(v, pointer, uint64_t(n) * 2, &at)) return false;
    out->resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        (*out)[static_cast<size_t>(i)] = static_cast<int16_t>(v.U16(at + static_cast<size_t>(i) * 2));
    return true;
}

// Widened before multiplying, since two 16-bit factors can give more than a signed 32-bit value
// holds.
uint64_t PlaneBytes(const FontGlyphs& g) { return uint64_t(g.modulo) * uint64_t(g.ySize); }

bool ReadCharData(const ByteView& v, uint32_t pointer, FontGlyphs* g) {
    size_t at = 0;
    const uint64_t n = PlaneBytes(*g);
    if (!Table(v, pointer, n, &at)) return false;
    g->charData.assign(v.At(at), v.At(at) + n);
    // The zeroed bytes after the plane are not part of the font; they give kCharDataSlack bytes of
    // room past the last row.
    g->charData.resize(static_cast<size_t>(n) + kCharDataSlack, 0);
    return true;
}

// 0x0RGB widened to 0xRRGGBB by repeating every nibble.
uint32_t WidenColour(uint32_t rgb4) {
    // Multiplying a nibble by 17 repeats it, as 17 is 0x11: 0xF80 gives 255, 136 and 0, which is
    // 0xFF8800.
    const uint32_t r = rgb4 >> 8 & 15, g = rgb4 >> 4 & 15, b = rgb4 & 15;
    return (r * 17) << 16 | (g * 17) << 8 | (b * 17);
}

// The colour font fields after the text font fields.
inline constexpr size_t kColourFontOffset = kTextFontOffset + kTextFontSize;
// Twelve bytes of fields and then eight plane pointers of four bytes each.
inline constexpr size_t kColourFontSize = 44;

// plane holds checked offsets into the file, not copies, and an entry is meaningful only where the
// matching bit of pick is set.
struct ColourPlanes {
    int32_t depth = 0;
    uint32_t pick = 0, onOff = 0;
    size_t plane[8] = {};
    std::vector<uint32_t> palette;
};

bool ReadColourFields(const ByteView& v, const FontGlyphs& g, ColourPlanes* c) {
    const size_t t = kColourFontOffset;
    if (!v.Has(t, kColourFontSize)) return false;
    c->depth = static_cast<int32_t>(v.U8(t + 2));
    c->pick = v.U8(t + 6);
    c->onOff = v.U8(t + 7);
    // Must come before the loop, because plane has eight entries.
    if (c->depth < 1 || c->depth > 8) return false;
    for (int32_t i = 0; i < c->depth; ++i) {
        // A plane that is not picked has no data, so its pointer is ignored and may hold anything.
        if (!(c->pick >> i & 1)) continue;
        const uint32_t pointer = v.U32(t + 12 + static_cast<size_t>(i) * 4);
        if (pointer == 0 || !Table(v, pointer, PlaneBytes(g), &c->plane[i])) return false;
    }
    // Without a colour table every colour index but 0 draws black.
    const uint32_t colorsPointer = v.U32(t + 8);
    if (colorsPointer == 0) return true;
    size_t colors = 0;
    // The colour table starts with an 8-byte header: the count is at byte 2 and the pointer to the
    // 16-bit colours at byte 4.
    if (!Table(v, colorsPointer, 8, &colors)) return false;
    const uint32_t count = v.U16(colors + 2);
    size_t table = 0;
    if (!Table(v, v.U32(colors + 4), uint64_t(count) * 2, &table)) return false;
    for (uint32_t i = 0; i < count; ++i) c->palette.push_back(WidenColour(v.U16(table + i * 2)));
    return true;
}

// The colour index of pixel (x, y) from the picked planes (plane i gives
// bit i; planes that are not stored give their PlaneOnOff bit).
uint32_t ColourIndex(const ByteView& v, const ColourPlanes& c, int32_t modulo, int32_t x, int32_t y) {
    uint32_t index = 0;
    // Pixels run from the highest bit down: x = 10 lies in byte 1 of the row, at bit 5.
    const size_t byte = static_cast<size_t>(y) * static_cast<size_t>(modulo) + static_cast<size_t>(x >> 3);
    const uint32_t bit = 7 - static_cast<uint32_t>(x & 7);
    for (int32_t i = 0; i < c.depth; ++i) {
        // With depth 3, pick 5 and onOff 2, planes 0 and 2 are read from the file and plane 1 is
        // always 1. Stored bits of 1 and 0 then give index 1 + 2 + 0 = 3.
        const uint32_t on = (c.pick >> i & 1) ? (v.U8(c.plane[i] + byte) >> bit & 1) : (c.onOff >> i & 1);
        index |= on << i;
    }
    return index;
}

// Draws the whole glyph strip once into a bitmap and a mask of the same size. All planes must have
// been checked by ReadColourFields, since the pixel loop reads them without further tests.
ErrorCode BuildColourGlyphs(const ByteView& v, const ColourPlanes& c, Font* font) {
    const FontGlyphs& g = font->glyphs;
    const int32_t w = g.modulo * 8, h = g.ySize;
    // A strip beyond the picture limit is refused before anything is allocated and reported as
    // lack of memory.
    if (!FitsPictureLimit(w, h)) return kErrOutOfMemory;
    BitmapHandle bitmap(AllocBitmap(w, h));
    MaskHandle mask(AllocMask(w, h, true));
    if (!bitmap || !mask) return kErrOutOfMemory;
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* row = BitmapRow(*bitmap, y);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t index = ColourIndex(v, c, g.modulo, x, y);
            uint32_t rgb = kColourFontKey;
            // Index 0 keeps the key colour and is transparent. With a palette of four colours,
            // index 3 takes the last one and index 5 draws black.
            if (index != 0) rgb = index < c.palette.size() ? c.palette[index] : 0;
            row[x] = rgb;
            // Tested on the colour rather than the index, so a palette entry equal to the key
            // colour is transparent as well.
            if (rgb != kColourFontKey) SetMaskBit(*mask, x, y, true);
        }
    }
    font->colourGlyphs = std::move(bitmap);
    font->colourMask = std::move(mask);
    return kOk;
}

// The order matters: the text font fields give the glyph count and row length by which the other
// tables are measured. Spacing and kerning are read for both kinds of font, and the style bit then
// chooses between one plane and colour planes.
ErrorCode ParseInto(const ByteView& v, Font* font) {
    if (!v.Has(kFontFileIdOffset, 2) || v.U16(kFontFileIdOffset) != kDiskFontId) return kErrComposedMessage;
    FontGlyphs& g = font->glyphs;
    TextFontFields p;
    if (!ReadTextFont(v, &g, &p)) return kErrComposedMessage;
    if (!ReadCharLoc(v, p.charLoc, &g) || !ReadWords(v, p.charSpace, g.GlyphCount(), &g.charSpace) ||
        !ReadWords(v, p.charKern, g.GlyphCount(), &g.charKern))
        return kErrComposedMessage;
    font->height = g.ySize;
    font->baseline = g.baseline;
    if (!(g.style & kFontStyleColour)) {
        font->kind = FontKind::OnePlane;
        if (!ReadCharData(v, p.charData, &g)) return kErrComposedMessage;
        return kOk;
    }
    font->kind = FontKind::Colour;
    ColourPlanes c;
    // For a colour font the plain charData pointer is not followed, so glyphs.charData stays
    // unfilled.
    if (!ReadColourFields(v, g, &c)) return kErrComposedMessage;
    return BuildColourGlyphs(v, c, font);
}

}  // namespace

// False means the header is missing or has the wrong id. New entries are added behind those
// already in the vector.
bool ParseFontContents(const uint8_t* data, size_t size, std::vector<FontContentsEntry>* entries) {
    const ByteView v(data, size);
    if (!v.Has(0, 4) || v.U16(0) != kFontContentsId) return false;
    const uint32_t count = v.U16(2);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = 4 + static_cast<size_t>(i) * kContentsEntrySize;
        // A file shorter than its count promises is not refused; the complete entries before the
        // cut are kept.
        if (!v.Has(at, kContentsEntrySize)) break;
        FontContentsEntry e;
        const char* name = reinterpret_cast<const char*>(v.At(at));
        // A name may fill its whole field without a terminator, so the search for one is bounded.
        e.fileName.assign(name, strnlen(name, kContentsNameSize));
        e.ySize = static_cast<int32_t>(v.U16(at + kContentsNameSize));
        e.style = static_cast<int32_t>(v.U8(at + kContentsNameSize + 2));
        e.flags = static_cast<int32_t>(v.U8(at + kContentsNameSize + 3));
        entries->push_back(std::move(e));
    }
    return true;
}

ErrorCode ParseDiskFont(const uint8_t* data, size_t size, Font* font) {
    ErrorCode e = kOk;
    try {
        // The vectors throw when memory runs out; the exception is turned into an error code here,
        // so callers need only check the result.
        e = ParseInto(ByteView(data, size), font);
    } catch (const std::bad_alloc&) {
        e = kErrOutOfMemory;
    }
    // After a failure the tables and pictures are emptied, so no half-read glyphs remain,
    // whichever step failed.
    if (e) {
        font->glyphs = FontGlyphs{};
        font->colourGlyphs.reset();
        font->colourMask.reset();
    }
    return e;
}

}  // namespace kal
