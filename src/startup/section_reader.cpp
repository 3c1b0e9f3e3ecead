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
    SectionInput(FileHandle* f, uint32_t appletOffset) : f_(f), appletOffset_(appletOffset) {}

    bool U8(uint8_t& v) {
        int c = FileReadByte(f_);
        if (c < 0) return false;
        v = uint8_t(c);
        return true;
    }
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
        v = int16_t(uint16_t(hi << 8 | lo));
        return true;
    }
    // A NUL-terminated text of at most maxLen characters into dst.
    bool Text(char* dst, size_t maxLen) {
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
    int64_t here = f->position;
    int64_t at = int64_t(in.appletOffset()) + d->nameOffset;
    if (at + d->nameLength > int64_t(f->size)) return kErrUnexpectedEof;
    d->fileName = static_cast<char*>(AllocRaw(d->nameLength + 1));
    if (!d->fileName) return kErrOutOfMemory;
    FileSeek(f, at, kSeekStart);
    bool ok = in.Bytes(d->fileName, d->nameLength);
    d->fileName[d->nameLength] = '\0';
    FileSeek(f, here, kSeekStart);
    return ok ? kOk : kErrUnexpectedEof;
}

ErrorCode ReadDeclarations(SectionInput& in, int versionMajor) {
    uint32_t count;
    if (!in.U32(count)) return kErrUnexpectedEof;
    for (uint32_t i = 0; i < count; ++i) {
        auto* d = new (std::nothrow) Declaration();
        if (!d) return kErrOutOfMemory;
        uint8_t type = 0;
        bool ok = in.U8(type) && in.U32(d->id) && in.U32(d->nameOffset) && in.U32(d->nameLength) &&
                  in.U32(d->dataOffset) && in.U32(d->dataSize) && in.S32(d->transparency) &&
                  in.U32(d->loadAlpha) && in.U32(d->line);
        d->type = type;
        if (ok && type == kDeclBrush)
            for (int16_t& v : d->brush) ok = ok && in.S16(v);
        if (ok && type == kDeclAnim && versionMajor >= 3) ok = in.U8(d->animFromDisk);
        if (ok && type == kDeclButton)
            for (int16_t& v : d->button) ok = ok && in.S16(v);
        if (ok && type == kDeclSprite)
            for (int16_t& v : d->sprite) ok = ok && in.S16(v);
        AppendDeclaration(d);  // owned by the list from here on, also on failure
        if (!ok) return kErrUnexpectedEof;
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
        AppendIncludeRange(r);
        if (!ok) return kErrUnexpectedEof;
    }
    return kOk;
}

// Labels are stored the way FindLabel looks them up (lower case).
ErrorCode ReadLabels(SectionInput& in, ScriptState* L) {
    ResetLabels(L);
    uint32_t count;
    if (!in.U32(count)) return kErrUnexpectedEof;
    char name[248];
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t value;
        if (!in.U32(value) || !in.Text(name, sizeof name - 1)) return kErrUnexpectedEof;
        SetLabel(L, name, int(value));
    }
    return kOk;
}

ErrorCode ReadBackfill(SectionInput& in, PlayerState* s) {
    uint8_t kind;
    if (!in.U8(kind)) return kErrUnexpectedEof;
    s->appletBackfillKind = kind;
    bool ok = true;
    switch (kind) {
    case 1: ok = in.S32(s->appletBackfillColor); break;
    case 2: ok = in.S32(s->appletBackfillColor) && in.S32(s->appletBackfillEndColor); break;
    case 3: ok = in.S32(s->appletBackfillBrush); break;
    case 4:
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
    uint32_t len = n < 0 ? 0 : uint32_t(n);
    uint32_t keep = len > 255 ? 255 : len;
    if (!in.Bytes(s->title, keep)) return kErrUnexpectedEof;
    s->title[keep] = '\0';
    if (len > keep) in.Skip(len - keep);
    return kOk;
}

ErrorCode CheckVersion(uint8_t major, uint8_t minor) {
    if (major > 3 || (major == 3 && minor > 0)) {
        char text[16];
        std::snprintf(text, sizeof text, "%d.%d", major, minor);
        SetErrorArgText(text);
        return kErrAppletVersion;
    }
    return kOk;
}

// One byte-sized applet override (kinds 16, 18..21, 23..25).
int* ByteField(PlayerState* s, uint8_t kind) {
    switch (kind) {
    case 16: return &s->appletDisplayMode;
    case 18: return &s->appletBorderless;
    case 19: return &s->appletFixed;
    case 20: return &s->appletSizeable;
    case 21: return &s->appletHideTitleBar;
    case 23: return &s->appletScreenDepth;
    case 24: return &s->appletHidePointer;
    case 25: return &s->appletNoModeSwitch;
    default: return nullptr;
    }
}

}  // namespace

ErrorCode ReadSections(FileHandle* file, ScriptState* L, PlayerState* s) {
    SectionInput in(file, s->appletOffset);
    int versionMajor = 0;
    for (;;) {
        uint8_t kind;
        if (!in.U8(kind)) return kErrUnexpectedEof;
        ErrorCode e = kOk;
        uint32_t n = 0;
        int16_t w, h;
        uint8_t b1, b2;
        switch (kind) {
        case 0:
            if (!in.U32(n)) return kErrUnexpectedEof;
            in.Skip(n);
            break;
        case 1:
            if (!in.U32(n)) return kErrUnexpectedEof;
            if (int64_t(n) > in.Remaining()) return kErrUnexpectedEof;
            if (n == 0) return kOk;  // an empty script ends the sections too
            s->bytecode = static_cast<uint8_t*>(AllocRaw(n));
            if (!s->bytecode) return kErrOutOfMemory;
            s->bytecodeSize = n;
            if (!in.Bytes(s->bytecode, n)) return kErrUnexpectedEof;
            return kOk;
        case 2: e = ReadDeclarations(in, versionMajor); break;
        case 3:
        case 22:
            if (!in.S16(w) || !in.S16(h)) return kErrUnexpectedEof;
            (kind == 3 ? s->displayWidth : s->appletScreenWidth) = w;
            (kind == 3 ? s->displayHeight : s->appletScreenHeight) = h;
            break;
        case 4: e = ReadTitle(in, s); break;
        case 5:
            if (!in.S32(s->displayColor)) return kErrUnexpectedEof;
            break;
        case 6:
            if (!in.S32(s->displayX) || !in.S32(s->displayY)) return kErrUnexpectedEof;
            break;
        case 7: s->desktopDisplay = 1; break;
        case 8: e = ReadIncludeRanges(in); break;
        case 9: e = ReadLabels(in, L); break;
        case 10:
            if (!in.U8(b1) || !in.U8(b2)) return kErrUnexpectedEof;
            if ((e = CheckVersion(b1, b2)) == kOk) versionMajor = b1;
            break;
        case 11: case 12: case 13: case 14: case 15:
            if (!in.Text(s->infoText[kind - 11], 255)) return kErrUnexpectedEof;
            break;
        case 17: e = ReadBackfill(in, s); break;
        default:
            if (int* field = ByteField(s, kind)) {
                if (!in.U8(b1)) return kErrUnexpectedEof;
                *field = b1;
            } else {
                return kErrUnknownSection;
            }
        }
        if (e) return e;
    }
}

}  // namespace kal
