/*
 * Applies byte-vertical deltas to a buffer's planes and later turns the touched bytes into pixels.
 * The two halves meet in the buffer's dirty state: a delta widens dirtyLo..dirtyHi for each row it
 * writes and sets anyDirty, and RefreshFramePixels converts those ranges, then empties them.
 * Several deltas may therefore pile up before one refresh. The chunky row is scratch space of the
 * decoder, shared by its buffers and overwritten row by row.
 */
#include "scene/anim_frames.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "format/anim_format.h"
#include "imaging/ilbm_convert.h"

namespace kal {

namespace {

// kSpread[b]: the 8 bits of b as 8 bytes of 0 or 1, the leftmost pixel
// (the most significant bit) in the lowest byte.
constexpr std::array<uint64_t, 256> MakeSpread() {
    std::array<uint64_t, 256> t{};
    // For b = 0x81 the bits at i = 0 and i = 7 are set, so the entry is 0x0100000000000001: bytes
    // 0 and 7 hold 1, the rest 0.
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if (b & (0x80 >> i)) t[b] |= uint64_t{1} << (8 * i);
    return t;
}
constexpr std::array<uint64_t, 256> kSpread = MakeSpread();

uint32_t ReadBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Each row keeps a single span, so changes in columns 2 and 9 also convert 3 to 8 again. An empty
// row holds UINT16_MAX and 0, from which min and max both give the first column marked.
void MarkDirty(AnimFrameBuffer& b, int32_t row, uint16_t column) {
    b.dirtyLo[row] = std::min(b.dirtyLo[row], column);
    b.dirtyHi[row] = std::max(b.dirtyHi[row], column);
}

// One plane's delta, from p up to end, into one plane of rowBytes x height.
bool ApplyPlaneDelta(const uint8_t* p, const uint8_t* end, uint8_t* plane, const AnimDecoder& d,
                     AnimFrameBuffer& b, bool xorMode) {
    const int32_t rowBytes = d.rowBytes, height = d.height;
    // Columns follow one another in the data without offsets, so p carries over from one to the
    // next. A column starts with its op count; a count of 0 leaves it untouched.
    for (int32_t column = 0; column < rowBytes; ++column) {
        if (p >= end) return false;
        const int ops = *p++;
        uint8_t* cell = plane + column;
        int32_t row = 0;
        auto put = [&](uint8_t v) {
            uint8_t& target = cell[static_cast<int64_t>(row) * rowBytes];
            target = xorMode ? static_cast<uint8_t>(target ^ v) : v;
            MarkDirty(b, row, static_cast<uint16_t>(column));
            ++row;
        };
        for (int i = 0; i < ops; ++i) {
            if (p >= end) return false;
            const uint8_t op = *p++;
            if (op & kDeltaUniqueBit) {
                const int32_t n = op & ~kDeltaUniqueBit;
                // The whole run is checked before its first byte is stored, because put checks
                // nothing. The sum cannot overflow: at most 255 ops add at most 255 rows each.
                if (end - p < n || row + n > height) return false;
                for (int32_t k = 0; k < n; ++k) put(*p++);
            } else if (op == kDeltaSame) {
                if (end - p < 2) return false;
                const int32_t n = p[0];
                const uint8_t v = p[1];
                p += 2;
                if (row + n > height) return false;
                for (int32_t k = 0; k < n; ++k) put(v);
            } else {
                row += op;  // a skip past the last row only matters if a run follows
            }
        }
    }
    return true;
}

// Pixels of row y from x0 up to x1 (a plain palette).
void PaletteSpan(const uint8_t* chunky, const uint32_t* palette, int32_t x0, int32_t x1, uint32_t* out) {
    for (int32_t x = x0; x < x1; ++x) out[x] = palette[chunky[x]];
}

}  // namespace

// Each plane gives one bit of the index, plane 0 the lowest. With plane bytes 0x80 and 0xC0 in
// planes 0 and 1, pixel 0 becomes 1 + 2 = 3 and pixel 1 becomes 2. With at most 8 planes no
// shifted bit spills into the next pixel's byte.
void PlanarRowToChunky(const uint8_t* planes, int64_t planeSize, int32_t nPlanes, int32_t rowBytes, int32_t y,
                       int32_t c0, int32_t c1, uint8_t* chunky) {
    const uint8_t* row = planes + static_cast<int64_t>(y) * rowBytes;
    for (int32_t c = c0; c <= c1; ++c) {
        uint64_t acc = 0;
        for (int32_t k = 0; k < nPlanes; ++k) acc |= kSpread[row[k * planeSize + c]] << k;
        uint8_t* out = chunky + 8 * static_cast<int64_t>(c);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out, &acc, 8);  // pixel 0 in the lowest byte
        } else {
            for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(acc >> (8 * i));
        }
    }
}

bool ApplyByteVerticalDelta(const uint8_t* data, size_t size, const AnimDecoder& d, AnimFrameBuffer& b,
                            bool xorMode) {
    // The offset table: one entry per plane (files carry 16, the rest unused).
    const size_t tableSize = static_cast<size_t>(d.nPlanes) * 4;
    if (size < tableSize) return false;
    const int64_t planeSize = static_cast<int64_t>(d.height) * d.rowBytes;
    const uint8_t* end = data + size;
    for (int32_t k = 0; k < d.nPlanes; ++k) {
        const uint32_t offset = ReadBE32(data + 4 * k);
        // Offsets count from the start of the data; 0 means that this plane does not change.
        if (offset == 0) continue;
        if (offset >= size) return false;
        if (!ApplyPlaneDelta(data + offset, end, b.planes.get() + k * planeSize, d, b, xorMode)) return false;
    }
    b.anyDirty = true;
    return true;
}

void MarkAllDirty(const AnimDecoder& d, AnimFrameBuffer& b) {
    // With no columns, rowBytes - 1 would wrap to 65535 and mark columns that do not exist.
    if (d.rowBytes == 0) return;
    std::fill(b.dirtyLo.get(), b.dirtyLo.get() + d.height, uint16_t{0});
    std::fill(b.dirtyHi.get(), b.dirtyHi.get() + d.height, static_cast<uint16_t>(d.rowBytes - 1));
    b.anyDirty = true;
}

void RefreshFramePixels(AnimDecoder& d, AnimFrameBuffer& b) {
    // This comes before the anyDirty test because a new palette changes pixels even when no plane
    // byte did.
    if (b.paletteVersion != d.paletteVersion) {
        MarkAllDirty(d, b);
        b.paletteVersion = d.paletteVersion;
    }
    if (!b.anyDirty) return;
    const int64_t planeSize = static_cast<int64_t>(d.height) * d.rowBytes;
    uint8_t* chunky = d.chunkyRow.get();
    const bool ham = d.viewMode != kIlbmPlain;
    for (int32_t y = 0; y < d.height; ++y) {
        int32_t lo = b.dirtyLo[y], hi = b.dirtyHi[y];
        if (lo > hi) continue;
        // The range is emptied here, while lo and hi keep the old values for the conversion below.
        b.dirtyLo[y] = UINT16_MAX;
        b.dirtyHi[y] = 0;
        uint32_t* out = b.pixels.get() + static_cast<int64_t>(y) * d.width;
        if (ham) {
            // A change carries to the row's end: the whole row again.
            lo = 0;
            hi = d.rowBytes - 1;
        }
        if (d.nPlanes > 0) PlanarRowToChunky(b.planes.get(), planeSize, d.nPlanes, d.rowBytes, y, lo, hi, chunky);
        else std::memset(chunky, 0, static_cast<size_t>(d.rowBytes) * 8);
        if (ham) {
            IndicesToPixels(chunky, d.width, 1, d.palette, d.viewMode, out);
        } else {
            // Rows may be padded past the width: with width 20 and hi = 3 the span would end at 32
            // and is cut to 20. A range wholly in the padding draws nothing.
            PaletteSpan(chunky, d.palette, lo * 8, std::min(d.width, (hi + 1) * 8), out);
        }
    }
    b.anyDirty = false;
}

}  // namespace kal
