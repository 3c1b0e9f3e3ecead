// Tint and gray.
#include <type_traits>

#include "imaging/color.h"
#include "imaging/rect.h"
#include "imaging/transform/color_ops.h"
#include "imaging/transform/picture_rows.h"
#include "imaging/transform/pixel_codec.h"

namespace kal {

namespace {

// Calls op(codec, value) -> new value for every pixel of the rectangle.
template <class Op>
ErrorCode ForEachPixel(Bitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, Op&& op) {
    if (!UsableBitmap(bitmap)) return kErrCannotLock;
    Rect r{x, y, w, h};
    // A rectangle with nothing left after clipping counts as success.
    if (!ClipToPicture(r, bitmap->width, bitmap->height)) return kOk;
    // The generic lambda is compiled for each codec type, so the pixel size is a constant inside
    // the loops.
    WithCodec(*bitmap, [&](const auto& codec) {
        constexpr int kB = std::remove_cvref_t<decltype(codec)>::kBytes;
        for (int32_t j = 0; j < r.height; ++j) {
            uint8_t* p = RowBytes(*bitmap, r.y + j) + static_cast<int64_t>(r.x) * kB;
            for (int32_t i = 0; i < r.width; ++i, p += kB) codec.Store(p, op(codec, codec.Load(p)));
        }
    });
    return kOk;
}

}  // namespace

ErrorCode TintBitmap(Bitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour, int32_t level) {
    if (level < 0) level = 0;
    if (level > 255) level = 255;
    // This runs before ForEachPixel tests the bitmap, so null must be handled here; the error is
    // then returned from there.
    const uint32_t stored = bitmap ? ColorToPixel(colour, bitmap->pixelFormat) : 0;
    return ForEachPixel(bitmap, x, y, w, h, [&](const auto& codec, uint32_t v) {
        // Both colours are split in the bitmap's own format, so their channels share one scale.
        const Channels c = codec.Split(stored), d = codec.Split(v);
        // The shift rounds down: at level 255 a channel going from 0 to 255 reaches 254, while one
        // going from 255 to 0 reaches 0.
        return codec.Join({d.r + ((level * (c.r - d.r)) >> 8), d.g + ((level * (c.g - d.g)) >> 8),
                           d.b + ((level * (c.b - d.b)) >> 8)});
    });
}

ErrorCode GrayBitmap(Bitmap* bitmap) {
    // The width and height are read below, before ForEachPixel can check the pointer.
    if (!bitmap) return kErrCannotLock;
    return ForEachPixel(bitmap, 0, 0, bitmap->width, bitmap->height, [](const auto& codec, uint32_t v) {
        const Channels c = codec.To8(codec.Split(v));
        // The weights sum to 1 and the cast truncates: r 200, g 100, b 50 give 124.2, stored as
        // 124.
        const auto gray = static_cast<int32_t>(0.587 * c.g + 0.299 * c.r + 0.114 * c.b);
        return codec.Join(codec.From8({gray, gray, gray}));
    });
}

}  // namespace kal
