// Building and writing disk fonts.
#include "font/disk_font_writer.h"

#include <algorithm>
#include <cstring>

namespace kal::fonttool {

namespace {

// Hunk file words.
constexpr uint32_t kHunkHeader = 0x3F3, kHunkCode = 0x3E9, kHunkReloc32 = 0x3EC, kHunkEnd = 0x3F2;
constexpr uint8_t kNodeTypeFont = 12;
constexpr int32_t kFlagDiskFont = 0x02, kFlagDesigned = 0x40;
constexpr size_t kFontNameSize = 32;

// Growing buffer of big-endian data: U16(0x1234) appends 0x12 and then 0x34. Values are cut to
// their low bits, so a negative number passed as uint32_t comes out in two's complement.
class Bytes {
public:
    void U8(uint32_t v) { b_.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v) {
        U8(v >> 8);
        U8(v);
    }
    void U32(uint32_t v) {
        U16(v >> 16);
        U16(v);
    }
    void Raw(const void* p, size_t n) {
        const auto* bytes = static_cast<const uint8_t*>(p);
        b_.insert(b_.end(), bytes, bytes + n);
    }
    void Zeros(size_t n) { b_.insert(b_.end(), n, 0); }
    void Align(size_t n) {
        while (b_.size() % n) U8(0);
    }
    // Overwrites bytes already in the buffer and never grows it, so at + 1 must lie below size().
    void PutU16(size_t at, uint32_t v) {
        b_[at] = static_cast<uint8_t>(v >> 8);
        b_[at + 1] = static_cast<uint8_t>(v);
    }
    void PutU32(size_t at, uint32_t v) {
        PutU16(at, v >> 16);
        PutU16(at + 2, v);
    }
    size_t size() const { return b_.size(); }
    std::vector<uint8_t>& data() { return b_; }

private:
    std::vector<uint8_t> b_;
};

// Offsets inside the hunk data (file offset - kFontHunkData).
constexpr size_t kNodeName = 14;        // dfh_DF.ln_Name
constexpr size_t kFileId = 18;          // dfh_FileID
// Follows from what WriteHeader puts before it: three longs, two bytes, the name pointer, two
// words and a long make 12 + 2 + 4 + 4 + 4 = 26. A change in the order there must be carried over
// here.
constexpr size_t kName = 26;            // dfh_Name
constexpr size_t kTextFont = 58;        // dfh_TF
constexpr size_t kMessageName = kTextFont + 10;
constexpr size_t kFields = kTextFont + 20;  // tf_YSize
constexpr size_t kColourFields = kFields + 34;

// The font header up to the end of the text font (or colour font) fields,
// pointers left 0.
void WriteHeader(Bytes& d, const FontGlyphs& g, const std::string& fontName, bool colour) {
    d.U32(0x70FF4E75);  // moveq #-1,d0; rts: the file is not meant to be run
    d.U32(0);
    d.U32(0);
    d.U8(kNodeTypeFont);
    d.U8(0);
    // An offset within the hunk; WriteFontFile lists this field for relocation, which turns it
    // into an address on loading.
    d.U32(kName);
    d.U16(kDiskFontId);
    d.U16(0);  // revision
    d.U32(0);  // segment
    char name[kFontNameSize] = {};
    std::memcpy(name, fontName.data(), std::min(fontName.size(), kFontNameSize - 1));
    d.Raw(name, kFontNameSize);
    d.U32(0);  // message node
    d.U32(0);
    d.U8(kNodeTypeFont);
    d.U8(0);
    d.U32(kName);
    d.U32(0);  // reply port
    d.U16(static_cast<uint32_t>(colour ? 20 + 34 + 44 : 20 + 34));
    d.U16(static_cast<uint32_t>(g.ySize));
    d.U8(static_cast<uint32_t>(g.style));
    d.U8(static_cast<uint32_t>(g.flags));
    d.U16(static_cast<uint32_t>(g.xSize));
    d.U16(static_cast<uint32_t>(g.baseline));
    d.U16(static_cast<uint32_t>(g.boldSmear));
    d.U16(static_cast<uint32_t>(g.accessors));
    d.U8(static_cast<uint32_t>(g.loChar));
    d.U8(static_cast<uint32_t>(g.hiChar));
    d.U32(0);  // CharData
    d.U16(static_cast<uint32_t>(g.modulo));
    d.U32(0);  // CharLoc
    d.U32(0);  // CharSpace
    d.U32(0);  // CharKern
    if (colour) d.Zeros(44);
}

// Appends a table and points the field at `field` to it (remembered for
// the relocation hunk).
struct Tables {
    Bytes& d;
    std::vector<uint32_t> relocs;
    // Both arguments are offsets from the start of the hunk. A pointer set through here is
    // relocated on loading; one left 0 must not be listed, or it would no longer be null.
    void Point(size_t field, size_t target) {
        d.PutU32(field, static_cast<uint32_t>(target));
        relocs.push_back(static_cast<uint32_t>(field));
    }
    size_t Start() {
        d.Align(4);
        return d.size();
    }
};

void WriteColourTables(Tables& t, const ColourPlanes& c) {
    Bytes& d = t.d;
    d.PutU16(kColourFields, 0);
    d.data()[kColourFields + 2] = static_cast<uint8_t>(c.depth);
    d.data()[kColourFields + 3] = 1;  // FgColor
    d.data()[kColourFields + 4] = 0;  // Low
    d.data()[kColourFields + 5] = static_cast<uint8_t>(c.palette.empty() ? 0 : c.palette.size() - 1);  // High
    d.data()[kColourFields + 6] = c.planePick;
    d.data()[kColourFields + 7] = c.planeOnOff;
    for (int32_t i = 0; i < c.depth && i < 8; ++i) {
        if (!(c.planePick >> i & 1)) continue;
        const size_t at = t.Start();
        d.Raw(c.planes[static_cast<size_t>(i)].data(), c.planes[static_cast<size_t>(i)].size());
        t.Point(kColourFields + 12 + static_cast<size_t>(i) * 4, at);
    }
    const size_t table = t.Start();
    for (uint16_t rgb : c.palette) d.U16(rgb);
    // The palette is written before this record, whose last long is a placeholder until Point
    // stores the palette's offset in it.
    const size_t record = t.Start();
    d.U16(0);
    d.U16(static_cast<uint32_t>(c.palette.size()));
    d.U32(0);
    t.Point(record + 4, table);
    t.Point(kColourFields + 8, record);
}

void WriteGlyphTables(Tables& t, const FontGlyphs& g, const ColourPlanes* colour) {
    Bytes& d = t.d;
    const size_t planeBytes = static_cast<size_t>(g.modulo) * static_cast<size_t>(g.ySize);
    size_t at = t.Start();
    if (colour) {
        // The first picked plane doubles as CharData, as the format expects.
        for (const auto& p : colour->planes)
            if (!p.empty()) {
                d.Raw(p.data(), p.size());
                break;
            }
    } else {
        // charData may carry slack bytes past the bitmap, as GlyphsFromSource allocates it; the
        // min leaves them out and also stops at the end of a shorter vector.
        d.Raw(g.charData.data(), std::min(planeBytes, g.charData.size()));
    }
    t.Point(kFields + 14, at);
    at = t.Start();
    for (uint32_t loc : g.charLoc) d.U32(loc);
    t.Point(kFields + 20, at);
    if (!g.charSpace.empty()) {
        at = t.Start();
        for (int16_t v : g.charSpace) d.U16(static_cast<uint16_t>(v));
        t.Point(kFields + 24, at);
    }
    if (!g.charKern.empty()) {
        at = t.Start();
        for (int16_t v : g.charKern) d.U16(static_cast<uint16_t>(v));
        t.Point(kFields + 28, at);
    }
    if (colour) WriteColourTables(t, *colour);
}

}  // namespace

// Builds the hunk's contents in one buffer first, since the file header needs their length and the
// relocation list is complete only after the tables are written; the second buffer then wraps them
// in the hunk file words.
std::vector<uint8_t> WriteFontFile(const FontGlyphs& glyphs, const std::string& fontName,
                                   const ColourPlanes* colour) {
    Bytes data;
    WriteHeader(data, glyphs, fontName, colour != nullptr);
    Tables tables{data, {kNodeName, kMessageName}};
    WriteGlyphTables(tables, glyphs, colour);
    // Hunk sizes are counted in longs: 130 bytes are padded to 132, giving 33. Without the
    // padding, the division would drop the last bytes from the count.
    data.Align(4);
    const uint32_t longs = static_cast<uint32_t>(data.size() / 4);

    Bytes file;
    file.U32(kHunkHeader);
    file.U32(0);  // no resident libraries
    file.U32(1);  // one hunk
    file.U32(0);
    file.U32(0);
    file.U32(longs);
    file.U32(kHunkCode);
    file.U32(longs);
    file.Raw(data.data().data(), data.size());
    file.U32(kHunkReloc32);
    // A group in this block is a count, a hunk number and that many offsets; the 0 after the list
    // stands where another count would and ends the block.
    file.U32(static_cast<uint32_t>(tables.relocs.size()));
    file.U32(0);  // relocations against hunk 0
    for (uint32_t r : tables.relocs) file.U32(r);
    file.U32(0);
    file.U32(kHunkEnd);
    return std::move(file.data());
}

std::vector<uint8_t> WriteFontContents(const std::vector<FontContentsEntry>& entries) {
    Bytes b;
    b.U16(kFontContentsId);
    b.U16(static_cast<uint32_t>(entries.size()));
    for (const FontContentsEntry& e : entries) {
        char name[kContentsNameSize] = {};
        std::memcpy(name, e.fileName.data(), std::min(e.fileName.size(), kContentsNameSize - 1));
        b.Raw(name, kContentsNameSize);
        b.U16(static_cast<uint32_t>(e.ySize));
        b.U8(static_cast<uint32_t>(e.style));
        b.U8(static_cast<uint32_t>(e.flags));
    }
    return std::move(b.data());
}

// Appends to entries without clearing it. A buffer under 4 bytes or a wrong id gives false; a file
// cut off among its entries still gives true, with those that are complete.
bool ReadFontContents(const std::vector<uint8_t>& b, std::vector<FontContentsEntry>* entries) {
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(b[at]) << 8 | b[at + 1]; };
    if (b.size() < 4 || u16(0) != kFontContentsId) return false;
    const uint32_t count = u16(2);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = 4 + i * kContentsEntrySize;
        if (at + kContentsEntrySize > b.size()) break;
        FontContentsEntry e;
        const char* name = reinterpret_cast<const char*>(b.data() + at);
        e.fileName.assign(name, strnlen(name, kContentsNameSize));
        e.ySize = static_cast<int32_t>(u16(at + kContentsNameSize));
        e.style = b[at + kContentsNameSize + 2];
        e.flags = b[at + kContentsNameSize + 3];
        entries->push_back(std::move(e));
    }
    return true;
}

// Lays the glyphs side by side in one wide bitmap, then fills the location, kern and space tables
// that describe them. On failure it sets problem and returns false; g is untouched after a bad
// height but partly filled after a later failure, so it must not be used then.
bool GlyphsFromSource(const SourceFont& s, const SourceOptions& o, FontGlyphs* g, std::string* problem) {
    const int32_t ySize = s.ascent + s.descent;
    if (ySize < 1 || ySize > 0x7FFF) {
        *problem = "the font's height " + std::to_string(ySize) + " is outside 1..32767";
        return false;
    }
    *g = FontGlyphs{};
    g->ySize = ySize;
    g->baseline = std::max(0, s.ascent - 1);
    g->boldSmear = 1;
    g->loChar = o.first;
    g->hiChar = o.last;
    // Glyphs side by side: the fallback first, then each present character.
    std::vector<const SourceGlyph*> order = {&s.fallback};
    for (const SourceGlyph& glyph : s.glyphs)
        if (glyph.present) order.push_back(&glyph);
    std::vector<int32_t> offsets;
    int64_t bits = 0;
    for (const SourceGlyph* glyph : order) {
        offsets.push_back(static_cast<int32_t>(bits));
        bits += glyph->width;
    }
    // charLoc keeps a glyph's offset in 16 bits, which is why the total width is limited.
    if (bits > 0xFFFF) {
        *problem = "the glyphs are " + std::to_string(bits) + " pixels wide side by side; the format holds 65535";
        return false;
    }
    // Rows are rounded up to whole 16-bit words: 20 bits give 35 / 16 * 2 = 4 bytes. Glyphs with
    // no width at all still get 2.
    g->modulo = static_cast<int32_t>(std::max<int64_t>(2, (bits + 15) / 16 * 2));
    g->charData.assign(static_cast<size_t>(g->modulo) * ySize + kCharDataSlack, 0);
    for (size_t i = 0; i < order.size(); ++i) {
        const SourceGlyph& glyph = *order[i];
        for (int32_t y = 0; y < glyph.rows; ++y) {
            // Bitmap rows count from the top of the font: with an ascent of 10 and a glyph top of
            // 7, the glyph's first row lands on row 3. Rows that fall outside the font's height
            // are dropped.
            const int32_t row = s.ascent - glyph.top + y;
            if (row < 0 || row >= ySize) continue;
            for (int32_t x = 0; x < glyph.width; ++x) {
                if (!glyph.Ink(x, y)) continue;
                const int32_t bit = offsets[i] + x;
                // The leftmost pixel is the high bit: bit 10 is in byte 1 under the mask 0x80 >> 2
                // = 0x20.
                uint8_t& byte = g->charData[static_cast<size_t>(row) * g->modulo + (bit >> 3)];
                byte = static_cast<uint8_t>(byte | 0x80 >> (bit & 7));
            }
        }
    }
    // Tables: every character, then the extra entry (the fallback).
    int32_t maxAdvance = 0, firstAdvance = -1;
    bool sameAdvance = true;
    auto add = [&](const SourceGlyph& glyph, size_t slot) {
        // Kern plus space makes up the advance: left 1 and advance 8 give kern 1 and space 7.
        const int32_t space = glyph.advance - glyph.left;
        if (glyph.left < -0x8000 || glyph.left > 0x7FFF || space < -0x8000 || space > 0x7FFF) return false;
        // Offset in the high half, width in the low: offset 20 and width 7 give 0x00140007.
        g->charLoc.push_back(static_cast<uint32_t>(offsets[slot]) << 16 | static_cast<uint32_t>(glyph.width));
        g->charKern.push_back(static_cast<int16_t>(glyph.left));
        g->charSpace.push_back(static_cast<int16_t>(space));
        if (firstAdvance < 0) firstAdvance = glyph.advance;
        sameAdvance &= glyph.advance == firstAdvance;
        maxAdvance = std::max(maxAdvance, glyph.advance);
        return true;
    };
    // Slot 0 belongs to the fallback. slot moves on for present glyphs alone, in the order used to
    // build offsets, so both loops must test the same condition. Absent characters share the
    // fallback's pixels.
    size_t slot = 1;
    bool fits = true;
    for (const SourceGlyph& glyph : s.glyphs) fits &= glyph.present ? add(glyph, slot++) : add(s.fallback, 0);
    fits &= add(s.fallback, 0);
    if (!fits) {
        *problem = "a glyph's position does not fit the format's 16-bit tables";
        return false;
    }
    g->xSize = maxAdvance;
    // The fallback's advance counts too, so a fallback that differs from the other glyphs is
    // enough to make the font proportional.
    g->flags = kFlagDiskFont | kFlagDesigned | (sameAdvance ? 0 : kFontFlagProportional);
    return true;
}

}  // namespace kal::fonttool
