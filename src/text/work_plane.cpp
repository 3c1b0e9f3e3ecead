#include "text/work_plane.h"

#include <algorithm>

#include "imaging/blit.h"

namespace kal {

void OrBits(const uint8_t* src, int32_t srcBit, uint8_t* dst, int32_t dstBit, int32_t count) {
    while (count > 0) {
        const int32_t n = std::min<int32_t>(count, 8);
        const uint8_t* s = src + (srcBit >> 3);
        const uint32_t pair = static_cast<uint32_t>(s[0]) << 8 | s[1];
        uint32_t bits = (pair << (srcBit & 7)) >> 8 & 0xFF;
        bits &= 0xFFu << (8 - n);
        const int32_t shift = dstBit & 7;
        uint8_t* d = dst + (dstBit >> 3);
        d[0] = static_cast<uint8_t>(d[0] | bits >> shift);
        const uint32_t spill = (bits << (8 - shift)) & 0xFF;
        if (shift && spill) d[1] = static_cast<uint8_t>(d[1] | spill);
        srcBit += n;
        dstBit += n;
        count -= n;
    }
}

void WorkPlane::Reset(int32_t w, int32_t h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    view_.width = w;
    view_.height = h;
    view_.bytesPerRow = MaskBytesPerRow(w);
    store_.assign(static_cast<size_t>(view_.bytesPerRow) * (static_cast<size_t>(h) + 1), 0);
    view_.data = store_.data();
}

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
        from = -to;
        count -= from;
        to = 0;
    }
    count = std::min(count, width() - to);
    if (count > 0) OrBits(src.Row(srcY), from, Row(y), to, count);
}

void WorkPlane::OrPlane(const WorkPlane& src, int32_t dx, int32_t dy) {
    for (int32_t y = 0; y < src.height(); ++y) OrRowShifted(src, y, y + dy, dx);
}

void DrawPlane(const WorkPlane& plane, int32_t x, int32_t y, uint32_t rgb, Bitmap* bitmap, Mask* mask) {
    int32_t sx = 0, sy = 0, w = plane.width(), h = plane.height();
    if (x < 0) sx = -x, w += x, x = 0;
    if (y < 0) sy = -y, h += y, y = 0;
    w = std::min(w, bitmap->width - x);
    h = std::min(h, bitmap->height - y);
    if (w <= 0 || h <= 0) return;
    BltTemplate(&plane.view(), sx, sy, bitmap, x, y, w, h, rgb & 0xFFFFFF);
    if (mask) CopyMaskRect(&plane.view(), sx, sy, mask, x, y, w, h, true);
}

}  // namespace kal
