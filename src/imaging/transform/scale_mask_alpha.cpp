// The mask and alpha passes of the scaler.
#include <algorithm>
#include <cstring>

#include "imaging/transform/interpolate.h"
#include "imaging/transform/picture_rows.h"
#include "imaging/transform/scale_passes.h"

namespace kal {

// Uses only the index of each table step and ignores its fraction, so mask bits are sampled even
// when the tables were made for smoothing.
void ScaleMaskBits(const Mask& src, Mask& dst, const ScaleArea& a, const ScaleTables& t) {
    for (int32_t j = 0; j < a.h; ++j) {
        uint8_t* d = MaskRow(dst, j);
        // Enlarging repeats source rows, and the finished row above can then be copied whole.
        if (j > 0 && t.rows[j].index == t.rows[j - 1].index) {
            std::memcpy(d, MaskRow(dst, j - 1), static_cast<size_t>(dst.bytesPerRow));
            continue;
        }
        const uint8_t* s = MaskRow(src, a.sy + t.rows[j].index);
        // The loop below only sets bits, so the row must start at zero.
        std::memset(d, 0, static_cast<size_t>(dst.bytesPerRow));
        uint8_t bit = 0x80;
        uint8_t* out = d;
        for (int32_t i = 0; i < a.w; ++i) {
            const int64_t x = static_cast<int64_t>(a.sx) + t.cols[i].index;
            // Bits run from the most significant down: x = 10 reads byte 1, shifted right by 5.
            if ((s[x >> 3] >> (7 - (x & 7))) & 1) *out |= bit;
            bit >>= 1;
            if (!bit) bit = 0x80, ++out;
        }
    }
}

void ScaleAlphaBytes(const AlphaChannel& src, AlphaChannel& dst, const ScaleArea& a, const ScaleTables& t,
                     bool smooth) {
    for (int32_t j = 0; j < a.h; ++j) {
        uint8_t* d = AlphaRow(dst, j);
        const int32_t r0 = t.rows[j].index;
        const uint8_t* s0 = AlphaRow(src, a.sy + r0) + a.sx;
        if (!smooth) {
            for (int32_t i = 0; i < a.w; ++i) d[i] = s0[t.cols[i].index];
            continue;
        }
        // Clamped to the source rectangle, not the record, so bytes outside it never blend in; the
        // last row blends with itself.
        const uint8_t* s1 = AlphaRow(src, a.sy + std::min(r0 + 1, a.sh - 1)) + a.sx;
        const uint32_t fy = t.rows[j].frac;
        for (int32_t i = 0; i < a.w; ++i) {
            const int32_t c0 = t.cols[i].index, c1 = std::min(c0 + 1, a.sw - 1);
            d[i] = static_cast<uint8_t>(Interpolate4(s0[c0], s0[c1], s1[c0], s1[c1], t.cols[i].frac, fy));
        }
    }
}

}  // namespace kal
