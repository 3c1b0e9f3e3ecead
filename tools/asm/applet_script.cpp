// Finds the compiled script inside an applet container, walking its
// sections without interpreting them.
#include <cstring>

#include "asm/disassembler.h"
#include "format/applet_format.h"
#include "format/applet_marker.h"
#include "format/settings_kinds.h"

namespace kal::assembly {
namespace {

// A bounds-checked read position over the whole buffer. Each reading method returns false when too
// few bytes are left and then leaves the position where it was. The starting position must not lie
// beyond n, since the checks subtract it from n.
class Cursor {
public:
    Cursor(const uint8_t* d, size_t n, size_t pos) : d_(d), n_(n), pos_(pos) {}
    bool Skip(size_t k) {
        // Comparing with the bytes left, rather than adding k to the position, avoids overflow for
        // a huge k.
        if (k > n_ - pos_) return false;
        pos_ += k;
        return true;
    }
    bool U8(uint32_t* v) {
        if (pos_ >= n_) return false;
        *v = d_[pos_++];
        return true;
    }
    bool U16(uint32_t* v) {
        if (n_ - pos_ < 2) return false;
        *v = (uint32_t{d_[pos_]} << 8) | d_[pos_ + 1];
        pos_ += 2;
        return true;
    }
    bool U32(uint32_t* v) {
        if (n_ - pos_ < 4) return false;
        *v = (uint32_t{d_[pos_]} << 24) | (uint32_t{d_[pos_ + 1]} << 16) | (uint32_t{d_[pos_ + 2]} << 8) | d_[pos_ + 3];
        pos_ += 4;
        return true;
    }
    bool Text() {
        // Steps past the NUL as well; a string without one before the end of the buffer is a
        // failure.
        const void* nul = std::memchr(d_ + pos_, 0, n_ - pos_);
        if (!nul) return false;
        pos_ = static_cast<size_t>(static_cast<const uint8_t*>(nul) - d_) + 1;
        return true;
    }
    size_t pos() const { return pos_; }

private:
    const uint8_t* d_;
    size_t n_;
    size_t pos_;
};

// Bytes of the extra fields a declaration record carries after its common
// 33 bytes (type included).
size_t DeclarationExtra(DeclarationType type, int versionMajor) {
    switch (type) {
        case DeclarationType::Brush: return 10;
        case DeclarationType::Anim: return versionMajor >= 3 ? 1 : 0;
        case DeclarationType::Button: return 8;
        case DeclarationType::Sprite: return 12;
        default: return 0;
    }
}

// Four bytes for each 32-bit value of the kind, so a picture's five values make 20.
size_t BackfillValues(BackfillKind kind) {
    switch (kind) {
        case BackfillKind::Color: return 4;
        case BackfillKind::Gradient: return 8;
        case BackfillKind::Texture: return 4;
        case BackfillKind::Picture: return 20;
        default: return 0;
    }
}

// Walks from the magic at start to the first Script section and reports where its bytecode lies.
// The cursor spans all of d, so the reported offset counts from d, not from start. Running out of
// bytes before a script gives false.
bool Sections(const uint8_t* d, size_t n, size_t start, size_t* offset, size_t* length) {
    Cursor c(d, n, start + 4);
    // Zero until a Version section is passed, so an Anim record before it is taken to have no
    // extra byte.
    int major = 0;
    for (;;) {
        uint32_t kindByte, v, count;
        if (!c.U8(&kindByte)) return false;
        const auto kind = SectionKind(kindByte);
        switch (kind) {
            case SectionKind::Data:
                if (!c.U32(&v) || !c.Skip(v)) return false;
                break;
            case SectionKind::Script:
                // The script must fit in what is left; the outputs are set only after this check.
                if (!c.U32(&v) || v > n - c.pos()) return false;
                *offset = c.pos();
                *length = v;
                return true;
            case SectionKind::Declarations:
                if (!c.U32(&count)) return false;
                for (uint32_t i = 0; i < count; ++i) {
                    uint32_t type;
                    // The type byte is already read, so 32 of the 33 common bytes remain.
                    if (!c.U8(&type) || !c.Skip(32)) return false;
                    if (!c.Skip(DeclarationExtra(DeclarationType(type), major))) return false;
                }
                break;
            case SectionKind::DisplaySize: case SectionKind::Color: case SectionKind::ScreenSize:
                if (!c.Skip(4)) return false;
                break;
            case SectionKind::Title:
                if (!c.U16(&v) || !c.Skip(v)) return false;
                break;
            case SectionKind::Position:
                if (!c.Skip(8)) return false;
                break;
            case SectionKind::Desktop:
                break;
            case SectionKind::IncludeRanges:
            case SectionKind::Labels:
                if (!c.U32(&count)) return false;
                // An include range has three 32-bit numbers before its name, a label just one. An
                // oversized count ends at the first record that does not fit.
                for (uint32_t i = 0; i < count; ++i)
                    if (!c.Skip(kind == SectionKind::IncludeRanges ? 12 : 4) || !c.Text()) return false;
                break;
            case SectionKind::Version:
                if (!c.U8(&v) || !c.Skip(1)) return false;
                // Kept for the Declarations sections that follow.
                major = static_cast<int>(v);
                break;
            case SectionKind::Backfill: {
                uint32_t backfill;
                if (!c.U8(&backfill)) return false;
                if (!c.Skip(BackfillValues(BackfillKind(backfill)))) return false;
                break;
            }
            case SectionKind::DisplayMode: case SectionKind::Borderless: case SectionKind::Fixed:
            case SectionKind::Sizeable: case SectionKind::HideTitleBar: case SectionKind::ScreenDepth:
            case SectionKind::HidePointer: case SectionKind::NoModeSwitch:
                if (!c.Skip(1)) return false;
                break;
            default:
                // The length of an unknown kind cannot be told, so the walk cannot go on past it.
                if (!IsInfoSection(kind)) return false;
                if (!c.Text()) return false;
                break;
        }
    }
}

}  // namespace

bool FindAppletScript(const uint8_t* data, size_t size, size_t* offset, size_t* length) {
    // With the magic at the front the data is a bare applet, and a failed walk is final: no marker
    // is searched for.
    if (size >= 4 && std::memcmp(data, applet::kMagic, 4) == 0) return Sections(data, size, 0, offset, length);
    // A program with an appended applet: the marker block names its offset.
    for (size_t i = 36; i + 8 <= size; ++i) {
        // The offset field is the four bytes just before the signature; starting at 36 keeps i - 4
        // inside the data.
        if (std::memcmp(data + i, kMarkerSignature, 8) != 0) continue;
        uint32_t at = (uint32_t{data[i - 4]} << 24) | (uint32_t{data[i - 3]} << 16) | (uint32_t{data[i - 2]} << 8) | data[i - 1];
        // The signature bytes may also occur by chance, so a candidate counts only if its offset
        // leads to a magic inside the data. Otherwise the search goes on, as it does when the walk
        // from there finds no script.
        if (at == kNoAppletOffset || at > size - 4 || std::memcmp(data + at, applet::kMagic, 4) != 0) continue;
        if (Sections(data, size, at, offset, length)) return true;
    }
    return false;
}

}  // namespace kal::assembly
