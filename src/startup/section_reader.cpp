// The section loop of the applet container.
#include <cstdio>
#include <cstring>

#include "commands/registration.h"
#include "runtime/error_report.h"
#include "runtime/error_state.h"
#include "runtime/memory.h"
#include "startup/applet_loader.h"
#include "startup/declarations.h"

namespace kal {
namespace {

// Big-endian reads that notice the end of the data.
class SectionInput {
public:
    // Borrows the handle and does not close it. The applet offset is kept only for names, which
    // are stored relative to the start of the applet.
    SectionInput(FileHandle* f, uint32_t appletOffset) : f_(f), appletOffset_(appletOffset) {}

    bool U8(uint8_t& v) {
        int c = FileReadByte(f_);
        if (c < 0) return false;
        v = uint8_t(c);
        return true;
    }
    // Shifts in one byte at a time, highest first: 00 00 01 02 gives 258. When the data ends
    // early, v holds a partial value and must not be used.
    bool U32(uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!U8(b)) return false;
            v = (v << 8) | b;
        }
        return true;
    }
    bool S32(int32_t& v) {
        uint32_t u;
        if (!U32(u)) return false;
        v = int32_t(u);
        return true;
    }
    bool S16(int16_t& v) {
        uint8_t hi, lo;
        if (!U8(hi) || !U8(lo)) return false;
        // The bytes are joined unsigned and then reinterpreted, so FF FE gives -2.
        v = int16_t(uint16_t(hi << 8 | lo));
        return true;
    }
    // A NUL-terminated text of at most maxLen characters into dst.
    bool Text(char* dst, size_t maxLen) {
        // dst needs room for maxLen + 1 bytes. At n == maxLen only the terminator is accepted, so
        // a text that is too long fails instead of being cut.
        for (size_t n = 0;; ++n) {
            uint8_t c;
            if (!U8(c)) return false;
            if (n == maxLen && c != 0) return false;
            dst[n] = char(c);
            if (c == 0) return true;
        }
    }
    bool Skip(uint32_t n) {
        FileSeek(f_, n, kSeekCurrent);
        return true;
    }
    // A short read counts as a failure, though dst may already be partly filled.
    bool Bytes(void* dst, uint32_t n) { return FileRead(f_, dst, n) == n; }
    int64_t Remaining() const { return int64_t(f_->size) - int64_t(f_->position); }
    FileHandle* file() const { return f_; }
    uint32_t appletOffset() const { return appletOffset_; }

private:
    FileHandle* f_;
    uint32_t appletOffset_;
};

// Reads the name of a declaration from its applet offset, then returns to
// the current position.
ErrorCode ReadDeclarationName(SectionInput& in, Declaration* d) {
    FileHandle* f = in.file();
    // Names lie elsewhere in the file, so the position in the declaration table is saved here and
    // restored below, before the result is returned.
    int64_t here = f->position;
    int64_t at = int64_t(in.appletOffset()) + d->nameOffset;
    // Checked in 64 bits and before the allocation, so a damaged length gives an end-of-file error
    // rather than a huge request for memory.
    if (at + d->nameLength > int64_t(f->size)) return kErrUnexpectedEof;
    d->fileName = static_cast<char*>(AllocRaw(d->nameLength + 1));
    if (!d->fileName) return kErrOutOfMemory;
    FileSeek(f, at, kSeekStart);
    bool ok = in.Bytes(d->fileName, d->nameLength);
    // The stored name has no terminator of its own; the extra byte allocated above holds it.
    d->fileName[d->nameLength] = '\0';
    FileSeek(f, here, kSeekStart);
    return ok ? kOk : kErrUnexpectedEof;
}

// Reads a count and then that many records of varying length. versionMajor is 0 until a version
// section has been read, so that section has to come before this one for a version 3 layout to be
// recognised.
ErrorCode ReadDeclarations(SectionInput& in, int versionMajor) {
    uint32_t count;
    if (!in.U32(count)) return kErrUnexpectedEof;
    for (uint32_t i = 0; i < count; ++i) {
        auto* d = new (std::nothrow) Declaration();
        if (!d) return kErrOutOfMemory;
        uint8_t typeByte = 0;
        // The order of the operands is the order in the file, and && stops at the first failed
        // read. This common part takes 33 bytes: one for the type and eight fields of four.
        bool ok = in.U8(typeByte) && in.U32(d->id) && in.U32(d->nameOffset) && in.U32(d->nameLength) &&
                  in.U32(d->dataOffset) && in.U32(d->dataSize) && in.S32(d->transparency) &&
                  in.U32(d->loadAlpha) && in.U32(d->line);
        const auto type = DeclarationType(typeByte);
        d->type = type;
        // The extra fields follow the common part directly and depend on the type. Leaving out one
        // of these reads would shift every record after it.
        if (ok && type == DeclarationType::Brush)
            for (int16_t& v : d->brush) ok = ok && in.S16(v);
        // Before version 3 the record has no such byte, and the field keeps its initial value.
        if (ok && type == DeclarationType::Anim && versionMajor >= 3) ok = in.U8(d->animFromDisk);
        if (ok && type == DeclarationType::Button)
            for (int16_t& v : d->button) ok = ok && in.S16(v);
        if (ok && type == DeclarationType::Sprite)
            for (int16_t& v : d->sprite) ok = ok && in.S16(v);
        AppendDeclaration(d);  // owned by the list from here on, also on failure
        if (!ok) return kErrUnexpectedEof;
        // A zero length means no name, and fileName stays as the constructor left it; users of the
        // list test it for null.
        if (d->nameLength != 0)
            if (ErrorCode e = ReadDeclarationName(in, d)) return e;
    }
    return kOk;
}

ErrorCode ReadIncludeRanges(SectionInput& in) {
    uint32_t count;
    if (!in.U32(count)) return kErrUnexpectedEof;
    for (uint32_t i = 0; i < count; ++i) {
        auto* r = new (std::nothrow) IncludeRange();
        if (!r) return kErrOutOfMemory;
        bool ok = in.U32(r->firstLine) && in.U32(r->lastLine) && in.U32(r->sourceStart) &&
                  in.Text(r->fileName, sizeof r->fileName - 1);
        // Appended before the result is checked, so a half-read range belongs to the list and is
        // not leaked.
        AppendIncludeRange(r);
        if (!ok) return kErrUnexpectedEof;
    }
    return kOk;
}

// Labels are stored the way FindLabel looks them up (lower case).
ErrorCode ReadLabels(SectionInput& in, ScriptState* L) {
    // Labels from an earlier load are dropped first, even when the section then turns out to be
    // cut short.
    ResetLabels(L);
    uint32_t count;
    if (!in.U32(count)) return kErrUnexpectedEof;
    // One buffer serves all labels in turn; a name may have up to 247 characters.
    char name[248];
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t value;
        if (!in.U32(value) || !in.Text(name, sizeof name - 1)) return kErrUnexpectedEof;
        SetLabel(L, name, int(value));
    }
    return kOk;
}

// The kind byte decides how many 32-bit values follow: one for a colour or a texture, two for a
// gradient, five for a picture.
ErrorCode ReadBackfill(SectionInput& in, PlayerState* s) {
    uint8_t kind;
    if (!in.U8(kind)) return kErrUnexpectedEof;
    s->appletBackfillKind = BackfillKind(kind);  // other kinds carry no values
    bool ok = true;
    switch (s->appletBackfillKind) {
    case BackfillKind::Color: ok = in.S32(s->appletBackfillColor); break;
    case BackfillKind::Gradient: ok = in.S32(s->appletBackfillColor) && in.S32(s->appletBackfillEndColor); break;
    case BackfillKind::Texture: ok = in.S32(s->appletBackfillBrush); break;
    case BackfillKind::Picture:
        ok = in.S32(s->appletBackfillBrush) && in.S32(s->appletPictureX) && in.S32(s->appletPictureY) &&
             in.S32(s->appletBackfillColor) && in.S32(s->appletBackfillEndColor);
        break;
    default: break;
    }
    return ok ? kOk : kErrUnexpectedEof;
}

ErrorCode ReadTitle(SectionInput& in, PlayerState* s) {
    int16_t n;
    if (!in.S16(n)) return kErrUnexpectedEof;
    // A negative length is treated as an empty title.
    uint32_t len = n < 0 ? 0 : uint32_t(n);
    uint32_t keep = len > 255 ? 255 : len;
    if (!in.Bytes(s->title, keep)) return kErrUnexpectedEof;
    s->title[keep] = '\0';
    // The rest of a long title must still be passed over, or the next section kind would be read
    // from its middle. A length of 300 keeps 255 bytes and skips 45.
    if (len > keep) in.Skip(len - keep);
    return kOk;
}

// Accepts everything up to 3.0: 2.9 passes, while 3.1 and 4.0 are refused with the version as the
// error's argument text.
ErrorCode CheckVersion(uint8_t major, uint8_t minor) {
    if (major > 3 || (major == 3 && minor > 0)) {
        char text[16];
        std::snprintf(text, sizeof text, "%d.%d", major, minor);
        SetErrorArgText(text);
        return kErrAppletVersion;
    }
    return kOk;
}

// The applet's switch that a one-byte section sets.
SwitchOverride* SwitchField(PlayerState* s, SectionKind kind) {
    switch (kind) {
    case SectionKind::Borderless: return &s->appletBorderless;
    case SectionKind::Fixed: return &s->appletFixed;
    case SectionKind::Sizeable: return &s->appletSizeable;
    case SectionKind::HideTitleBar: return &s->appletHideTitleBar;
    case SectionKind::HidePointer: return &s->appletHidePointer;
    case SectionKind::NoModeSwitch: return &s->appletNoModeSwitch;
    default: return nullptr;
    }
}

// The one-byte sections: the display mode, the screen depth and the
// switches.
ErrorCode ReadByteSetting(SectionInput& in, PlayerState* s, SectionKind kind) {
    uint8_t b;
    if (!in.U8(b)) return kErrUnexpectedEof;
    if (kind == SectionKind::DisplayMode) s->appletDisplayMode = DisplayModeKind(b);
    else if (kind == SectionKind::ScreenDepth) s->appletScreenDepth = b;
    else *SwitchField(s, kind) = SwitchFromByte(b);
    return kOk;
}

}  // namespace

// Expects the file to stand on the first kind byte. Each pass reads one kind and consumes exactly
// its contents, so the next pass starts on a kind again. Only the script section ends the loop
// with success; running out of data before it is an error. Settings read before a failure stay in
// s.
ErrorCode ReadSections(FileHandle* file, ScriptState* L, PlayerState* s) {
    SectionInput in(file, s->appletOffset);
    int versionMajor = 0;
    for (;;) {
        uint8_t kindByte;
        if (!in.U8(kindByte)) return kErrUnexpectedEof;
        const auto kind = SectionKind(kindByte);
        ErrorCode e = kOk;
        uint32_t n = 0;
        int16_t w, h;
        uint8_t b1, b2;
        switch (kind) {
        case SectionKind::Data:
            if (!in.U32(n)) return kErrUnexpectedEof;
            in.Skip(n);
            break;
        case SectionKind::Script:
            if (!in.U32(n)) return kErrUnexpectedEof;
            // Compares the length with what is left before allocating, so a damaged length cannot
            // ask for more than the file holds.
            if (int64_t(n) > in.Remaining()) return kErrUnexpectedEof;
            if (n == 0) return kOk;  // an empty script ends the sections too
            s->bytecode = static_cast<uint8_t*>(AllocRaw(n));
            if (!s->bytecode) return kErrOutOfMemory;
            // Buffer and size are in the player record before the read, so the record owns the
            // memory even when the read fails.
            s->bytecodeSize = n;
            if (!in.Bytes(s->bytecode, n)) return kErrUnexpectedEof;
            return kOk;
        case SectionKind::Declarations: e = ReadDeclarations(in, versionMajor); break;
        case SectionKind::DisplaySize:
        case SectionKind::ScreenSize:
            // Both sizes have the same layout, width then height as signed 16-bit values, and
            // differ only in the fields they fill.
            if (!in.S16(w) || !in.S16(h)) return kErrUnexpectedEof;
            (kind == SectionKind::DisplaySize ? s->displayWidth : s->appletScreenWidth) = w;
            (kind == SectionKind::DisplaySize ? s->displayHeight : s->appletScreenHeight) = h;
            break;
        case SectionKind::Title: e = ReadTitle(in, s); break;
        case SectionKind::Color:
            if (!in.S32(s->displayColor)) return kErrUnexpectedEof;
            break;
        case SectionKind::Position:
            if (!in.S32(s->displayX) || !in.S32(s->displayY)) return kErrUnexpectedEof;
            break;
        // This section is its kind byte alone; its presence is the setting.
        case SectionKind::Desktop: s->desktopDisplay = true; break;
        case SectionKind::IncludeRanges: e = ReadIncludeRanges(in); break;
        case SectionKind::Labels: e = ReadLabels(in, L); break;
        case SectionKind::Version:
            if (!in.U8(b1) || !in.U8(b2)) return kErrUnexpectedEof;
            // Remembered for later declaration sections, whose layout depends on it.
            if ((e = CheckVersion(b1, b2)) == kOk) versionMajor = b1;
            break;
        case SectionKind::Backfill: e = ReadBackfill(in, s); break;
        case SectionKind::DisplayMode:
        case SectionKind::ScreenDepth:
        case SectionKind::Borderless:
        case SectionKind::Fixed:
        case SectionKind::Sizeable:
        case SectionKind::HideTitleBar:
        case SectionKind::HidePointer:
        case SectionKind::NoModeSwitch: e = ReadByteSetting(in, s, kind); break;
        default:
            // An unknown kind cannot be skipped, because sections carry no common length field.
            if (!IsInfoSection(kind)) return kErrUnknownSection;
            if (!in.Text(s->infoText[InfoIndex(kind)], 255)) return kErrUnexpectedEof;
        }
        if (e) return e;
    }
}

}  // namespace kal
