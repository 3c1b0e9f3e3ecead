/*
 * Builds the container in one growing byte vector. The constructor puts down the magic, then each
 * section method appends a kind byte through Section and a payload in the layout that kind
 * requires. A reader finds the end of a section from its kind, a count or a length field, so the
 * payload must match these exactly. Bytes already written are not changed later, so lengths are
 * worked out before their payload, and size() is the applet offset of the next byte.
 */
#include "applet/applet_writer.h"

#include <iterator>

#include "format/applet_format.h"

namespace kal::applet {

AppletWriter::AppletWriter() { Raw({std::begin(kMagic), std::end(kMagic)}); }

void AppletWriter::U8(uint8_t v) { bytes_.push_back(v); }

void AppletWriter::Section(SectionKind kind) { U8(static_cast<uint8_t>(kind)); }

void AppletWriter::S16(int16_t v) {
    // The unsigned copy keeps the bit pattern for the shifts: -1 goes out as FF FF, 300 as 01 2C.
    auto u = static_cast<uint16_t>(v);
    bytes_.push_back(static_cast<uint8_t>(u >> 8));
    bytes_.push_back(static_cast<uint8_t>(u));
}

void AppletWriter::U32(uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(static_cast<uint8_t>(v >> shift));
}

void AppletWriter::Raw(const std::vector<uint8_t>& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

void AppletWriter::Text(const std::string& s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    bytes_.push_back(0);
}

std::vector<LinkedFilePlace> AppletWriter::AddDataBlock(const std::vector<LinkedFile>& files) {
    uint32_t total = 0;
    // The block length precedes the files, so it is summed first: the name "a.iff" with 10 data
    // bytes counts 5 + 1 + 10 = 16.
    for (const LinkedFile& f : files) total += static_cast<uint32_t>(f.name.size() + 1 + f.data.size());
    Section(SectionKind::Data);
    U32(total);
    std::vector<LinkedFilePlace> places;
    for (const LinkedFile& f : files) {
        LinkedFilePlace p;
        // Counted from the applet's first byte, magic included, so the places fit the offset
        // fields of a Declaration unchanged. The block therefore has to be written before the
        // declarations that point into it.
        p.nameOffset = size();
        p.nameLength = static_cast<uint32_t>(f.name.size() + 1);
        Text(f.name);
        p.dataOffset = size();
        p.dataSize = static_cast<uint32_t>(f.data.size());
        Raw(f.data);
        places.push_back(p);
    }
    return places;
}

void AppletWriter::Script(const std::vector<uint8_t>& bytecode) {
    Section(SectionKind::Script);
    U32(static_cast<uint32_t>(bytecode.size()));
    Raw(bytecode);
}

void AppletWriter::Declarations(const std::vector<Declaration>& decls, int versionMajor) {
    Section(SectionKind::Declarations);
    U32(static_cast<uint32_t>(decls.size()));
    for (const Declaration& d : decls) {
        U8(static_cast<uint8_t>(d.type));
        U32(d.id);
        U32(d.nameOffset);
        U32(d.nameLength);
        U32(d.dataOffset);
        U32(d.dataSize);
        U32(static_cast<uint32_t>(d.transparency));
        U32(d.loadAlpha);
        U32(d.line);
        // No record length is stored; a reader derives the extra bytes from the type: 10 for a
        // brush, 8 for a button, 12 for a sprite.
        switch (d.type) {
        case DeclarationType::Brush:
            for (int16_t v : d.brush) S16(v);
            break;
        case DeclarationType::Anim:
            // A reader knows whether this byte exists only from a Version section it has already
            // passed, so Version goes before Declarations and with the same major number.
            if (versionMajor >= 3) U8(d.animFromDisk);
            break;
        case DeclarationType::Button:
            for (int16_t v : d.button) S16(v);
            break;
        case DeclarationType::Sprite:
            for (int16_t v : d.sprite) S16(v);
            break;
        default:
            break;
        }
    }
}

void AppletWriter::DisplaySize(int16_t width, int16_t height) {
    Section(SectionKind::DisplaySize);
    S16(width);
    S16(height);
}

void AppletWriter::Title(const std::string& title) {
    Section(SectionKind::Title);
    // A 16-bit length and no NUL, unlike the strings written by Text.
    S16(static_cast<int16_t>(title.size()));
    bytes_.insert(bytes_.end(), title.begin(), title.end());
}

void AppletWriter::DisplayColor(uint32_t rgb) {
    Section(SectionKind::Color);
    U32(rgb);
}

void AppletWriter::DisplayPosition(int32_t x, int32_t y) {
    Section(SectionKind::Position);
    U32(static_cast<uint32_t>(x));
    U32(static_cast<uint32_t>(y));
}

void AppletWriter::DesktopDisplay() { Section(SectionKind::Desktop); }

void AppletWriter::IncludeRanges(const std::vector<IncludeRangeRecord>& ranges) {
    Section(SectionKind::IncludeRanges);
    U32(static_cast<uint32_t>(ranges.size()));
    for (const IncludeRangeRecord& r : ranges) {
        U32(r.firstLine);
        U32(r.lastLine);
        U32(r.sourceStart);
        Text(r.fileName);
    }
}

void AppletWriter::Labels(const std::vector<std::pair<std::string, uint32_t>>& labels) {
    Section(SectionKind::Labels);
    U32(static_cast<uint32_t>(labels.size()));
    for (const auto& [name, value] : labels) {
        U32(value);
        Text(name);
    }
}

void AppletWriter::Version(uint8_t major, uint8_t minor) {
    Section(SectionKind::Version);
    U8(major);
    U8(minor);
}

void AppletWriter::InfoText(int index, const std::string& text) {
    Section(InfoSection(index));
    Text(text);
}

void AppletWriter::DisplayMode(DisplayModeKind mode) {
    Section(SectionKind::DisplayMode);
    U8(static_cast<uint8_t>(mode));
}

void AppletWriter::Backfill(BackfillKind kind, const std::vector<int32_t>& values) {
    Section(SectionKind::Backfill);
    U8(static_cast<uint8_t>(kind));
    // The count is not stored, so the caller passes exactly what the kind needs: one value for
    // Color or Texture, two for Gradient, five for Picture.
    for (int32_t v : values) U32(static_cast<uint32_t>(v));
}

void AppletWriter::ByteSetting(SectionKind kind, uint8_t value) {
    Section(kind);
    U8(value);
}

void AppletWriter::ScreenSize(int16_t width, int16_t height) {
    Section(SectionKind::ScreenSize);
    S16(width);
    S16(height);
}

}  // namespace kal::applet
