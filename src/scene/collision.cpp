#include "scene/collision.h"

#include <algorithm>
#include <cstring>

#include "runtime/error_state.h"

namespace kal {

namespace {

SpriteShapeFinder g_spriteShapes = nullptr;

// A row of a shape over the overlap: solid(i) for the i-th pixel.
struct RowView {
    const uint8_t* bits = nullptr;   // mask row, or
    const uint8_t* bytes = nullptr;  // alpha row
    int64_t first = 0;               // column of pixel 0 in the mask or alpha row
    int64_t limit = 0;               // columns the row has
    int64_t rowBytes = 0;            // bytes of a mask row
};

RowView RowOf(const CollisionShape& s, int32_t y, int32_t x0) {
    RowView v;
    const int64_t row = static_cast<int64_t>(y) - s.rect.y + s.srcY;
    v.first = static_cast<int64_t>(x0) - s.rect.x + s.srcX;
    if (s.mask) {
        if (row < 0 || row >= s.mask->height) return RowView{};
        v.bits = s.mask->data + row * s.mask->bytesPerRow;
        v.limit = s.mask->width;
        v.rowBytes = s.mask->bytesPerRow;
    } else {
        if (row < 0 || row >= s.alpha->height) return RowView{};
        v.bytes = s.alpha->data + row * s.alpha->bytesPerRow;
        v.limit = s.alpha->width;
    }
    return v;
}

bool Solid(const RowView& v, int64_t i) {
    const int64_t x = v.first + i;
    if (x < 0 || x >= v.limit) return false;
    if (v.bits) return (v.bits[x >> 3] >> (7 - (x & 7))) & 1;
    return v.bytes && v.bytes[x] != 0;
}

// 56 mask bits starting at column x (bits past the row's width read 0),
// most significant first, in the top bits of the result.
uint64_t Bits56(const RowView& v, int64_t x) {
    const int64_t start = x >> 3;
    uint64_t w = 0;
    if (start >= 0 && start + 8 <= v.rowBytes) {
        std::memcpy(&w, v.bits + start, 8);
        w = __builtin_bswap64(w);
    } else {
        // At the row's ends: the bytes that exist, zeros for the others.
        uint8_t b[8] = {};
        const int64_t from = std::max<int64_t>(start, 0), to = std::min<int64_t>(start + 8, v.rowBytes);
        if (to > from) std::memcpy(b + (from - start), v.bits + from, static_cast<size_t>(to - from));
        std::memcpy(&w, b, 8);
        w = __builtin_bswap64(w);
    }
    w <<= (x & 7);
    // Columns before 0 or past the width are not solid.
    if (x < 0) w &= x <= -56 ? 0 : ~uint64_t{0} >> (-x);
    const int64_t left = v.limit - x;
    if (left < 56) w &= left <= 0 ? 0 : ~uint64_t{0} << (64 - left);
    return w & ~uint64_t{0xFF};
}

// Eight mask bytes from byte `at` of a row, the first in the top bits.
inline uint64_t LoadBits(const uint8_t* row, int64_t at) {
    uint64_t w;
    std::memcpy(&w, row + at, 8);
    return __builtin_bswap64(w);
}

// 56 columns of a side from column x, when they lie inside its row.
inline bool Inside(const RowView& v, int64_t x) { return x >= 0 && x + 56 <= v.limit && (x >> 3) + 8 <= v.rowBytes; }

// Both sides masks: 56 columns per step, straight from the rows where the
// steps lie inside both, through Bits56 at the edges.
bool MaskRowsMeet(const RowView& a, const RowView& b, int32_t w) {
    constexpr uint64_t kTop56 = ~uint64_t{0xFF};
    for (int64_t i = 0; i < w; i += 56) {
        const int64_t xa = a.first + i, xb = b.first + i;
        uint64_t m;
        if (i + 56 <= w && Inside(a, xa) && Inside(b, xb)) {
            m = (LoadBits(a.bits, xa >> 3) << (xa & 7)) & (LoadBits(b.bits, xb >> 3) << (xb & 7)) & kTop56;
        } else {
            m = Bits56(a, xa) & Bits56(b, xb);
            const int64_t left = w - i;
            if (left < 56) m &= ~uint64_t{0} << (64 - left);
        }
        if (m) return true;
    }
    return false;
}

bool RowsMeet(const CollisionShape& a, const CollisionShape& b, const Rect& o, int32_t y) {
    const bool aPlain = !a.mask && !a.alpha, bPlain = !b.mask && !b.alpha;
    const RowView ra = aPlain ? RowView{} : RowOf(a, y, o.x);
    const RowView rb = bPlain ? RowView{} : RowOf(b, y, o.x);
    if ((!aPlain && !ra.bits && !ra.bytes) || (!bPlain && !rb.bits && !rb.bytes)) return false;
    if (ra.bits && rb.bits) return MaskRowsMeet(ra, rb, o.width);
    for (int32_t i = 0; i < o.width; ++i)
        if ((aPlain || Solid(ra, i)) && (bPlain || Solid(rb, i))) return true;
    return false;
}

}  // namespace

bool BoxesOverlap(const Rect& a, const Rect& b) {
    return a.Right() - 1 >= b.x && b.Right() - 1 >= a.x && a.Bottom() - 1 >= b.y && b.Bottom() - 1 >= a.y;
}

bool PixelCollision(const CollisionShape& a, const CollisionShape& b) {
    if (!BoxesOverlap(a.rect, b.rect)) return false;
    if (!a.mask && !a.alpha && !b.mask && !b.alpha) return true;
    const Rect o = Intersect(a.rect, b.rect);
    for (int32_t j = 0; j < o.height; ++j)
        if (RowsMeet(a, b, o, o.y + j)) return true;
    return false;
}

void SetSpriteShapeFinder(SpriteShapeFinder finder) { g_spriteShapes = finder; }

ErrorCode FindSpriteShape(int32_t sprite, CollisionShape* out) {
    *out = CollisionShape{};
    if (!g_spriteShapes) return NotFoundError(kErrSpriteNotFound, sprite);  // no sprites without their library
    return g_spriteShapes(sprite, out);
}

}  // namespace kal
