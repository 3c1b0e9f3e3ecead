#include "imaging/transform/flood_fill.h"

#include <algorithm>
#include <type_traits>

#include "imaging/color.h"
#include "imaging/transform/picture_rows.h"
#include "imaging/transform/pixel_codec.h"
#include "imaging/transform/word_scan.h"
#include "runtime/mem_buffer.h"

namespace kal {

namespace {

// Scan row y over columns x0..x1, reached from the filled span x0..x1 (or
// a wider one) of row y - dir.
struct PendingScan {
    int32_t y, x0, x1, dir;
};

// Row operations on stored values: words through the row searches for
// 4-byte pixels, a codec otherwise.
struct WordRows {
    const Bitmap& b;
    const WordScan& scan = ActiveWordScan();
    static const uint32_t* W(const uint8_t* row) { return reinterpret_cast<const uint32_t*>(row); }
    uint32_t Get(const uint8_t* row, int32_t x) const { return W(row)[x]; }
    int32_t FindEqual(const uint8_t* row, int32_t from, int32_t to, uint32_t v) const {
        return scan.findEqual(W(row), from, to, v);
    }
    int32_t FindEqualBackward(const uint8_t* row, int32_t from, int32_t to, uint32_t v) const {
        return scan.findEqualBackward(W(row), from, to, v);
    }
    int32_t FindOther(const uint8_t* row, int32_t from, int32_t to, uint32_t a, uint32_t c) const {
        return scan.findOther(W(row), from, to, a, c);
    }
    int64_t CountRuns(const uint8_t* row, uint32_t v) const { return scan.countRuns(W(row), b.width, v); }
    void Fill(uint8_t* row, int32_t x0, int32_t x1, uint32_t v) const {
        std::fill(reinterpret_cast<uint32_t*>(row) + x0, reinterpret_cast<uint32_t*>(row) + x1 + 1, v);
    }
};

template <class Codec>
struct CodecRows {
    const Bitmap& b;
    static uint32_t Get(const uint8_t* row, int32_t x) { return Codec::Load(row + static_cast<int64_t>(x) * Codec::kBytes); }
    int32_t FindEqual(const uint8_t* row, int32_t from, int32_t to, uint32_t v) const {
        while (from < to && Get(row, from) != v) ++from;
        return from;
    }
    int32_t FindEqualBackward(const uint8_t* row, int32_t from, int32_t to, uint32_t v) const {
        int32_t i = to - 1;
        while (i >= from && Get(row, i) != v) --i;
        return i;
    }
    int32_t FindOther(const uint8_t* row, int32_t from, int32_t to, uint32_t a, uint32_t c) const {
        while (from < to && (Get(row, from) == a || Get(row, from) == c)) ++from;
        return from;
    }
    int64_t CountRuns(const uint8_t* row, uint32_t v) const {
        int64_t runs = 0;
        for (int32_t i = 0; i < b.width; ++i) runs += Get(row, i) != v && (i == 0 || Get(row, i - 1) == v);
        return runs;
    }
    void Fill(uint8_t* row, int32_t x0, int32_t x1, uint32_t v) const {
        for (int32_t x = x0; x <= x1; ++x) Codec::Store(row + static_cast<int64_t>(x) * Codec::kBytes, v);
    }
};

// Each border-free run of the picture is filled at most once (afterwards it
// holds only the fill colour, or only the border colour when both are the
// same), and each fill adds at most three scans: so three per run suffice.
template <class Rows>
int64_t StackBound(const Rows& rows, uint32_t border) {
    int64_t runs = 0;
    for (int32_t j = 0; j < rows.b.height; ++j) runs += rows.CountRuns(RowBytes(rows.b, j), border);
    return 3 * runs;
}

template <class Rows>
ErrorCode Fill(const Rows& rows, int32_t x, int32_t y, uint32_t border, uint32_t fill) {
    const Bitmap& b = rows.b;
    if (rows.Get(RowBytes(b, y), x) == border) return kOk;
    const int64_t capacity = StackBound(rows, border);
    if (capacity <= 0 || static_cast<uint64_t>(capacity) > SIZE_MAX / sizeof(PendingScan)) return kErrOutOfMemory;
    MemBuffer<PendingScan> stack = AllocRawBuffer<PendingScan>(static_cast<size_t>(capacity));
    if (!stack) return kErrOutOfMemory;
    int64_t top = 0;
    auto push = [&](int32_t sy, int32_t x0, int32_t x1, int32_t dir) {
        if (x0 <= x1 && sy >= 0 && sy < b.height) stack[top++] = {sy, x0, x1, dir};
    };
    // Fills the run through (sx, sy) up to border pixels; returns its ends.
    auto fillRun = [&](int32_t sx, int32_t sy, int32_t* l, int32_t* r) {
        uint8_t* row = RowBytes(b, sy);
        *l = rows.FindEqualBackward(row, 0, sx, border) + 1;
        *r = rows.FindEqual(row, sx + 1, b.width, border) - 1;
        rows.Fill(row, *l, *r, fill);
    };

    int32_t l = 0, r = 0;
    fillRun(x, y, &l, &r);
    push(y - 1, l, r, -1);
    push(y + 1, l, r, 1);
    while (top > 0) {
        const PendingScan s = stack[--top];
        const uint8_t* row = RowBytes(b, s.y);
        for (int32_t i = rows.FindOther(row, s.x0, s.x1 + 1, border, fill); i <= s.x1;
             i = rows.FindOther(row, r + 1, s.x1 + 1, border, fill)) {
            fillRun(i, s.y, &l, &r);
            push(s.y + s.dir, l, r, s.dir);
            // Back towards the row this scan came from, only where that
            // row's filled span does not already cover.
            push(s.y - s.dir, l, s.x0 - 1, -s.dir);
            push(s.y - s.dir, s.x1 + 1, r, -s.dir);
        }
    }
    return kOk;
}

}  // namespace

ErrorCode FloodFillBitmap(Bitmap* bitmap, int32_t x, int32_t y, uint32_t border, uint32_t fill) {
    if (!UsableBitmap(bitmap)) return kErrCannotLock;  // "Could not lock bitmap!"
    if (x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height) return kErrCoordsRange;  // out of range
    const uint32_t b = ColorToPixel(border, bitmap->pixelFormat), f = ColorToPixel(fill, bitmap->pixelFormat);
    if (bitmap->bytesPerPixel == 4) return Fill(WordRows{*bitmap}, x, y, b, f);
    ErrorCode result = kOk;
    WithCodec(*bitmap, [&](const auto& codec) {
        using Codec = std::remove_cvref_t<decltype(codec)>;
        result = Fill(CodecRows<Codec>{*bitmap}, x, y, b, f);
    });
    return result;
}

}  // namespace kal
