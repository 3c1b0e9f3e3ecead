// Finds the compiled script inside an applet container, walking its
// sections without interpreting them.
#include <cstring>

#include "asm/disassembler.h"

namespace kal::assembly {
namespace {

class Cursor {
public:
    Cursor(const uint8_t* d, size_t n, size_t pos) : d_(d), n_(n), pos_(pos) {}
    bool Skip(size_t k) {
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

bool Sections(const uint8_t* d, size_t n, size_t start, size_t* offset, size_t* length) {
    Cursor c(d, n, start + 4);
    int major = 0;
    for (;;) {
        uint32_t kind, v, count;
        if (!c.U8(&kind)) return false;
        switch (kind) {
            case 0:
                if (!c.U32(&v) || !c.Skip(v)) return false;
                break;
            case 1:
                if (!c.U32(&v) || v > n - c.pos()) return false;
                *offset = c.pos();
                *length = v;
                return true;
            case 2:
                if (!c.U32(&count)) return false;
                for (uint32_t i = 0; i < count; ++i) {
                    uint32_t type;
                    if (!c.U8(&type) || !c.Skip(32)) return false;
                    size_t extra = type == 1 ? 10 : type == 2 ? (major >= 3 ? 1 : 0) : type == 5 ? 8 : type == 7 ? 12 : 0;
                    if (!c.Skip(extra)) return false;
                }
                break;
            case 3: case 5: case 22:
                if (!c.Skip(4)) return false;
                break;
            case 4:
                if (!c.U16(&v) || !c.Skip(v)) return false;
                break;
            case 6:
                if (!c.Skip(8)) return false;
                break;
            case 7:
                break;
            case 8:
            case 9:
                if (!c.U32(&count)) return false;
                for (uint32_t i = 0; i < count; ++i)
                    if (!c.Skip(kind == 8 ? 12 : 4) || !c.Text()) return false;
                break;
            case 10:
                if (!c.U8(&v) || !c.Skip(1)) return false;
                major = static_cast<int>(v);
                break;
            case 11: case 12: case 13: case 14: case 15:
                if (!c.Text()) return false;
                break;
            case 16: case 18: case 19: case 20: case 21: case 23: case 24: case 25:
                if (!c.Skip(1)) return false;
                break;
            case 17: {
                uint32_t backfill;
                if (!c.U8(&backfill)) return false;
                size_t k = backfill == 1 ? 4 : backfill == 2 ? 8 : backfill == 3 ? 4 : backfill == 4 ? 20 : 0;
                if (!c.Skip(k)) return false;
                break;
            }
            default:
                return false;
        }
    }
}

constexpr uint8_t kMagic[4] = {'K', 'L', 'A', 0};
constexpr uint8_t kMarkerTail[8] = {0xC0, 0xDE, 0xCA, 0xFE, 0xC0, 0xCA, 0xC0, 0x1A};

}  // namespace

bool FindAppletScript(const uint8_t* data, size_t size, size_t* offset, size_t* length) {
    if (size >= 4 && std::memcmp(data, kMagic, 4) == 0) return Sections(data, size, 0, offset, length);
    // A program with an appended applet: the marker block names its offset.
    for (size_t i = 36; i + 8 <= size; ++i) {
        if (std::memcmp(data + i, kMarkerTail, 8) != 0) continue;
        uint32_t at = (uint32_t{data[i - 4]} << 24) | (uint32_t{data[i - 3]} << 16) | (uint32_t{data[i - 2]} << 8) | data[i - 1];
        if (at == 0xDEADC0DE || at > size - 4 || std::memcmp(data + at, kMagic, 4) != 0) continue;
        if (Sections(data, size, at, offset, length)) return true;
    }
    return false;
}

}  // namespace kal::assembly
