#include "imaging/transform/flood_fill.h"

#include <algorithm>
#include <type_traits>

#include "imaging/color.h"
#include "imaging/transform/picture_rows.h"
#include "imaging/transform/pixel_codec.h"
#include "runtime/memory.h"

namespace kal {

namespace {

// Scan row y over columns x0..x1 for runs to fill.
struct PendingScan {
    int32_t y, x0, x1;
};

// Row access on stored values: words for 4-byte pixels, a codec otherwise.
struct WordRows {
    const Bitmap& b;
    uint32_t Get(const uint8_t* row, int32_t x) const { return reinterpret_cast<const uint32_t*>(row)[x]; }
    void Fill(uint8_t* row, int32_t x0, int32_t x1, uint32_t v) const {
        std::fill(reinterpret_cast<uint32_t*>(row) + x0, reinterpret_cast<uint32_t*>(row) + x1 + 1, v);
    }
};
template <class Codec>
struct CodecRows {
    const Bitmap& b;
    uint32_t Get(const uint8_t* row, int32_t x) const {
        return Codec::Load(row + static_cast<int64_t>(x) * Codec::kBytes);
    }
    void Fill(uint8_t* row, int32_t x0, int32_t x1, uint32_t v) const {
        for (int32_t x = x0; x <= x1; ++x) Codec::Store(row + static_cast<int64_t>(x) * Codec::kBytes, v);
    }
};

// Border-free runs of the whole picture: a bound on the spans a fill can make.
template <class Rows>
int64_t CountRuns(const Rows& rows, uint32_t border) {
    int64_t runs = 0;
    const Bitmap& b = rows.b;
    for (int32_t j = 0; j < b.height; ++j) {
        const uint8_t* row = RowBytes(b, j);
        bool prevBorder = true;
        for (int32_t i = 0; i < b.width; ++i) {
            const bool isBorder = rows.Get(row, i) == border;
            runs += !isBorder & prevBorder;
            prevBorder = isBorder;
        }
    }
    return runs;
}

template <class Rows>
ErrorCode Fill(const Rows& rows, int32_t x, int32_t y, uint32_t border, uint32_t fill) {
    const Bitmap& b = rows.b;
    if (rows.Get(RowBytes(b, y), x) == border) return kOk;
    const int64_t capacity = 2 * CountRuns(rows, border);
    if (capacity <= 0 || static_cast<uint64_t>(capacity) > SIZE_MAX / sizeof(PendingScan)) return kErrOutOfMemory;
    auto* stack = static_cast<PendingScan*>(AllocRaw(static_cast<size_t>(capacity) * sizeof(PendingScan)));
    if (!stack) return kErrOutOfMemory;
    int64_t top = 0;

    // Fills the run through (sx, sy) up to border pixels and queues the
    // rows above and below over its columns; returns its last column.
    auto fillRun = [&](int32_t sx, int32_t sy) {
        uint8_t* row = RowBytes(b, sy);
        int32_t l = sx, r = sx;
        while (l > 0 && rows.Get(row, l - 1) != border) --l;
        while (r + 1 < b.width && rows.Get(row, r + 1) != border) ++r;
        rows.Fill(row, l, r, fill);
        if (sy > 0) stack[top++] = {sy - 1, l, r};
        if (sy + 1 < b.height) stack[top++] = {sy + 1, l, r};
        return r;
    };

    fillRun(x, y);
    while (top > 0) {
        const PendingScan s = stack[--top];
        const uint8_t* row = RowBytes(b, s.y);
        for (int32_t i = s.x0; i <= s.x1; ++i) {
            const uint32_t v = rows.Get(row, i);
            if (v != border && v != fill) i = fillRun(i, s.y);
        }
    }
    FreeMem(stack);
    return kOk;
}

}  // namespace

ErrorCode FloodFillBitmap(Bitmap* bitmap, int32_t x, int32_t y, uint32_t border, uint32_t fill) {
    if (!UsableBitmap(bitmap)) return 1151;  // "Could not lock bitmap!"
    if (x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height) return 1216;  // out of range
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
