// The pixel pass of the scaler: for 0x00RRGGBB pictures a word-copying
// path and an interpolating one that keeps the last two interpolated
// source lines; a per-pixel path for every other depth and layout.
#include <algorithm>
#include <cstring>

#include "imaging/transform/interpolate.h"
#include "imaging/transform/picture_rows.h"
#include "imaging/transform/pixel_codec.h"
#include "imaging/transform/scale_kernels.h"
#include "imaging/transform/scale_passes.h"

namespace kal {

namespace {

const uint32_t* SourceRow32(const Bitmap& src, const ScaleArea& a, int32_t r) {
    return reinterpret_cast<const uint32_t*>(RowBytes(src, a.sy + r)) + a.sx;
}

void Nearest32(const Bitmap& src, Bitmap& dst, const ScaleArea& a, const ScaleTables& t) {
    for (int32_t j = 0; j < a.h; ++j) {
        uint32_t* d = BitmapRow(dst, j);
        if (j > 0 && t.rows[j].index == t.rows[j - 1].index)
            std::memcpy(d, BitmapRow(dst, j - 1), static_cast<size_t>(a.w) * 4);
        else
            ScaleRowNearest(SourceRow32(src, a, t.rows[j].index), t.cols, d, a.w);
    }
}

// Two interpolated source lines, each remembered with its source row.
class LineCache {
public:
    LineCache(const Bitmap& src, const ScaleArea& a, const ScaleTables& t)
        : src_(src), a_(a), t_(t), lines_{t.lineA, t.lineB} {}

    // Destination row d from source rows r0 and r1 = r0 + 1 with weight fy,
    // making only the lines not already held; next is the first source row
    // of the following destination row (rows only go down).
    void Row(int32_t r0, int32_t r1, uint32_t fy, int32_t next, uint32_t* d) {
        int top = Held(r0);
        if (fy == 0 || r1 == r0) {
            if (top < 0) top = Make(r0, -1);
            BlendRows(lines_[top], lines_[top], 0, d, a_.w);
            return;
        }
        const int bottom = Held(r1);
        if (bottom >= 0) {
            if (top < 0) top = Make(r0, bottom);
            BlendRows(lines_[top], lines_[bottom], fy, d, a_.w);
            return;
        }
        // The bottom line is new; the top one too, unless held.
        const bool makeTop = top < 0;
        if (makeTop) top = 0;
        const int other = 1 - top;
        const bool keepTop = next == r0;
        InterpolateBlendRow(makeTop ? Source(r0) : nullptr, Source(r1), t_.cols, lines_[top], keepTop, lines_[other],
                            fy, d, a_.w);
        rows_[top] = makeTop && !keepTop ? -1 : r0;
        rows_[other] = r1;
    }

private:
    int Held(int32_t r) const { return rows_[0] == r ? 0 : rows_[1] == r ? 1 : -1; }
    const uint32_t* Source(int32_t r) const {
        return reinterpret_cast<const uint32_t*>(RowBytes(src_, a_.sy + r)) + a_.sx;
    }
    // Makes the line of row r in the slot that does not hold line keep.
    int Make(int32_t r, int keep) {
        const int k = keep == 0 ? 1 : 0;
        InterpolateRow(Source(r), t_.cols, lines_[k], a_.w);
        rows_[k] = r;
        return k;
    }

    const Bitmap& src_;
    const ScaleArea& a_;
    const ScaleTables& t_;
    int16_t* lines_[2];
    int32_t rows_[2] = {-1, -1};
};

void Smooth32(const Bitmap& src, Bitmap& dst, const ScaleArea& a, const ScaleTables& t) {
    LineCache cache(src, a, t);
    for (int32_t j = 0; j < a.h; ++j) {
        const int32_t r0 = t.rows[j].index;
        cache.Row(r0, std::min(r0 + 1, a.sh - 1), t.rows[j].frac, t.rows[j + 1].index, BitmapRow(dst, j));
    }
}

template <class Codec>
void NearestAny(const Codec&, const Bitmap& src, Bitmap& dst, const ScaleArea& a, const ScaleTables& t) {
    constexpr int kB = Codec::kBytes;
    for (int32_t j = 0; j < a.h; ++j) {
        uint8_t* d = RowBytes(dst, j);
        if (j > 0 && t.rows[j].index == t.rows[j - 1].index) {
            std::memcpy(d, RowBytes(dst, j - 1), static_cast<size_t>(a.w) * kB);
            continue;
        }
        const uint8_t* s = RowBytes(src, a.sy + t.rows[j].index) + static_cast<int64_t>(a.sx) * kB;
        for (int32_t i = 0; i < a.w; ++i)
            std::memcpy(d + static_cast<int64_t>(i) * kB, s + static_cast<int64_t>(t.cols[i].index) * kB, kB);
    }
}

template <class Codec>
void SmoothAny(const Codec& codec, const Bitmap& src, Bitmap& dst, const ScaleArea& a, const ScaleTables& t) {
    constexpr int kB = Codec::kBytes;
    for (int32_t j = 0; j < a.h; ++j) {
        const int32_t r0 = t.rows[j].index, r1 = std::min(r0 + 1, a.sh - 1);
        const uint8_t* s0 = RowBytes(src, a.sy + r0) + static_cast<int64_t>(a.sx) * kB;
        const uint8_t* s1 = RowBytes(src, a.sy + r1) + static_cast<int64_t>(a.sx) * kB;
        uint8_t* d = RowBytes(dst, j);
        for (int32_t i = 0; i < a.w; ++i) {
            const int64_t c0 = t.cols[i].index, c1 = std::min<int64_t>(c0 + 1, a.sw - 1);
            const Channels v = Interpolate4(codec.Split(Codec::Load(s0 + c0 * kB)), codec.Split(Codec::Load(s0 + c1 * kB)),
                                            codec.Split(Codec::Load(s1 + c0 * kB)), codec.Split(Codec::Load(s1 + c1 * kB)),
                                            t.cols[i].frac, t.rows[j].frac);
            Codec::Store(d + static_cast<int64_t>(i) * kB, codec.Join(v));
        }
    }
}

}  // namespace

void ScalePixels(const Bitmap& src, Bitmap& dst, const ScaleArea& a, const ScaleTables& t, bool smooth) {
    const bool words = src.bytesPerPixel == 4 && src.pixelFormat != kBGRX32 && src.pixelFormat != kRGBX32;
    // The two-pass path reads a right-hand neighbour, which a one-column
    // source does not have.
    if (words && (!smooth || a.sw > 1)) {
        if (smooth) Smooth32(src, dst, a, t);
        else Nearest32(src, dst, a, t);
        return;
    }
    WithCodec(src, [&](const auto& codec) {
        if (smooth) SmoothAny(codec, src, dst, a, t);
        else NearestAny(codec, src, dst, a, t);
    });
}

}  // namespace kal
