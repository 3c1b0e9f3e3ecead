/*
 * Builds text shapes in one-bit planes and paints them in a single colour onto a 32-bit bitmap
 * and, if given, its mask. Bits are stored with the leftmost column in the highest bit of a byte,
 * and rows are combined by OR, so shapes can be merged without erasing one another. The bit-run
 * helpers do the merging at arbitrary bit offsets; the plane methods and the final drawing clip
 * first and then rely on them.
 */
#include "text/work_plane.h"

#include <algorithm>

#include "imaging/rect.h"


namespace kal {

namespace {

// Up to 16 bits: three source bytes hold any 16 bits at any offset, and
// they land in at most three destination bytes.
void OrChunk(const uint8_t* src, int32_t srcBit, uint8_t* dst, int32_t dstBit, int32_t n) {
    const uint8_t* s = src + (srcBit >> 3);
    uint32_t bits = static_cast<uint32_t>(s[0]) << 16 | static_cast<uint32_t>(s[1]) << 8;
    if ((srcBit & 7) + n > 16) bits |= s[2];
    // The left shift brings the first wanted bit to bit 23, the mask keeps n bits from there, and
    // the right shift moves them to the destination offset. Source offset 6, n 5 and destination
    // offset 3 keep bits 23 to 19 and put them in bits 20 to 16, the low five bits of d[0].
    bits = ((bits << (srcBit & 7)) & (((1u << n) - 1) << (24 - n))) >> (dstBit & 7);
    uint8_t* d = dst + (dstBit >> 3);
    d[0] = static_cast<uint8_t>(d[0] | bits >> 16);
    // Testing for set bits first avoids touching destination bytes that the run does not reach,
    // such as those behind the end of a buffer.
    if (bits & 0xFF00) d[1] = static_cast<uint8_t>(d[1] | bits >> 8);
    if (bits & 0xFF) d[2] = static_cast<uint8_t>(d[2] | bits);
}

}  // namespace

void OrBits(const uint8_t* src, int32_t srcBit, uint8_t* dst, int32_t dstBit, int32_t count) {
    if (count <= 16) {
        if (count > 0) OrChunk(src, srcBit, dst, dstBit, count);
        return;
    }
    // Up to the next whole source byte, then whole bytes, then the rest.
    if (const int32_t lead = (8 - (srcBit & 7)) & 7) {
        OrChunk(src, srcBit, dst, dstBit, lead);
        srcBit += lead;
        dstBit += lead;
        count -= lead;
    }
    const uint8_t* s = src + (srcBit >> 3);
    uint8_t* d = dst + (dstBit >> 3);
    const int32_t shift = dstBit & 7, whole = count >> 3;
    // Kept apart because the shifted loop also writes d[i + 1], which for aligned bytes would lie
    // past the last one receiving bits.
    if (shift == 0) {
        for (int32_t i = 0; i < whole; ++i) d[i] = static_cast<uint8_t>(d[i] | s[i]);
    } else {
        for (int32_t i = 0; i < whole; ++i) {
            const uint32_t v = s[i];
            if (!v) continue;
            d[i] = static_cast<uint8_t>(d[i] | v >> shift);
            d[i + 1] = static_cast<uint8_t>(d[i + 1] | v << (8 - shift));
        }
    }
    const int32_t done = whole * 8;
    if (count > done) OrChunk(src, srcBit + done, dst, dstBit + done, count - done);
}

void OrBitRows(const uint8_t* src, size_t srcStride, int32_t srcBit, uint8_t* dst, size_t dstStride, int32_t dstBit,
               int32_t count, int32_t rows) {
    if (count > 16) {
        for (int32_t r = 0; r < rows; ++r) OrBits(src + r * srcStride, srcBit, dst + r * dstStride, dstBit, count);
        return;
    }
    if (count <= 0) return;
    // Glyphs up to 16 bits wide: the same shifts for every row.
    const uint8_t* s = src + (srcBit >> 3);
    uint8_t* d = dst + (dstBit >> 3);
    const int32_t srcShift = srcBit & 7, dstShift = dstBit & 7;
    // The strides are whole bytes, so offsets, mask and this test hold for each row. Offset 3 with
    // 14 bits needs 17 bits and thus the third byte.
    const bool third = srcShift + count > 16;
    const uint32_t keep = ((1u << count) - 1) << (24 - count);
    for (int32_t r = 0; r < rows; ++r, s += srcStride, d += dstStride) {
        uint32_t bits = static_cast<uint32_t>(s[0]) << 16 | static_cast<uint32_t>(s[1]) << 8;
        if (third) bits |= s[2];
        bits = ((bits << srcShift) & keep) >> dstShift;
        d[0] = static_cast<uint8_t>(d[0] | bits >> 16);
        if (bits & 0xFF00) d[1] = static_cast<uint8_t>(d[1] | bits >> 8);
        if (bits & 0xFF) d[2] = static_cast<uint8_t>(d[2] | bits);
    }
}

void WorkPlane::Reset(int32_t w, int32_t h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    view_.width = w;
    view_.height = h;
    view_.bytesPerRow = MaskBytesPerRow(w);
    // One row more than the height, zeroed like the others: OrChunk may read one byte past the
    // last row's data. The view's pointer is taken afterwards because assign can move the storage.
    store_.assign(static_cast<size_t>(view_.bytesPerRow) * (static_cast<size_t>(h) + 1), 0);
    view_.data = store_.data();
}

// Sets columns x0 up to but not including x1, clipped to the plane. From 6 to 9 it sets the last
// two bits of byte 0 and the first bit of byte 1.
void WorkPlane::SetSpan(int32_t y, int32_t x0, int32_t x1) {
    if (y < 0 || y >= height()) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width());
    uint8_t* row = Row(y);
    for (int32_t x = x0; x < x1; ++x) row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | 0x80 >> (x & 7));
}

void WorkPlane::OrRowShifted(const WorkPlane& src, int32_t srcY, int32_t y, int32_t shift) {
    if (y < 0 || y >= height() || srcY < 0 || srcY >= src.height()) return;
    int32_t from = 0, to = shift, count = src.width();
    if (to < 0) {
        // A negative shift drops columns on the left: shift -3 on a source 10 wide starts at
        // column 3 with 7 columns left.
        from = -to;
        count -= from;
        to = 0;
    }
    count = std::min(count, width() - to);
    if (count > 0) OrBits(src.Row(srcY), from, Row(y), to, count);
}

// src should be a different plane. With itself and dy 1, row 0 would be merged into row 1 and then
// carried on into row 2.
void WorkPlane::OrPlane(const WorkPlane& src, int32_t dx, int32_t dy) {
    for (int32_t y = 0; y < src.height(); ++y) OrRowShifted(src, y, y + dy, dx);
}

void DrawPlane(const WorkPlane& plane, int32_t x, int32_t y, uint32_t rgb, Bitmap* bitmap, Mask* mask) {
    BlitRect r{0, 0, plane.width(), plane.height(), x, y};
    // Clipping uses the bitmap's size alone, so a mask passed along must be at least as large.
    if (!ClipBlitRect(r, Bounds(plane.width(), plane.height()), Bounds(bitmap->width, bitmap->height))) return;
    const int32_t sx = r.srcX, sy = r.srcY, w = r.w, h = r.h;
    x = r.dstX;
    y = r.dstY;
    rgb &= 0xFFFFFF;
    // Whole plane bytes at a time: text leaves most of them empty, and
    // only the set bits are visited.
    const int32_t firstByte = sx >> 3, lastByte = (sx + w - 1) >> 3;
    // These cut off columns outside the clipped range. For sx 5 and w 10, columns 5 to 14, the
    // masks are 0x07 for byte 0 and 0xFE for byte 1; a range within one byte gets both.
    const uint32_t headMask = 0xFFu >> (sx & 7);
    const uint32_t tailMask = (0xFFu << (7 - ((sx + w - 1) & 7))) & 0xFF;
    for (int32_t j = 0; j < h; ++j) {
        const uint8_t* p = plane.Row(sy + j);
        uint32_t* row = BitmapRow(*bitmap, y + j) + x - sx;  // indexed by plane column
        for (int32_t b = firstByte; b <= lastByte; ++b) {
            uint32_t v = p[b];
            if (b == firstByte) v &= headMask;
            if (b == lastByte) v &= tailMask;
            while (v) {
                // v is a nonzero byte here, so the count of leading zeros is 24 to 31 and k is 0
                // to 7. The loop condition matters, as the builtin is undefined for 0.
                const int32_t k = __builtin_clz(v) - 24;  // the leftmost set bit
                v &= ~(0x80u >> k);
                row[b * 8 + k] = rgb;
            }
        }
        if (mask) OrBits(p, sx, mask->data + static_cast<size_t>(y + j) * mask->bytesPerRow, x, w);
    }
}

}  // namespace kal
