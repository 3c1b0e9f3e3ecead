/*
 * Allocates result bitmaps in their source's depth and pixel format, leaving 4-byte ones to
 * AllocBitmap and building 2- and 3-byte ones here.
 */
#include "imaging/transform/picture_rows.h"

#include "runtime/mem_buffer.h"

namespace kal {

BitmapHandle AllocBitmapLike(const Bitmap& like, int32_t width, int32_t height) {
    if (like.bytesPerPixel == 4) {
        BitmapHandle b(AllocBitmap(width, height));
        // Stored values then mean the same colours as in the source.
        if (b) b->pixelFormat = like.pixelFormat;
        return b;
    }
    if (width <= 0 || height <= 0 || (like.bytesPerPixel != 2 && like.bytesPerPixel != 3)) return nullptr;
    const int64_t rowBytes = static_cast<int64_t>(width) * like.bytesPerPixel;
    // bytesPerRow is an int32_t, so a longer row could not be recorded.
    if (rowBytes > INT32_MAX) return nullptr;
    const int64_t rows = static_cast<int64_t>(height) + 1;
    // Dividing the limit avoids overflow in rows * rowBytes.
    if (rows > static_cast<int64_t>(SIZE_MAX / 2) / rowBytes) return nullptr;
    MemHandle<Bitmap> b = AllocZeroedRecord<Bitmap>();
    if (!b) return nullptr;
    b->pixels = static_cast<uint8_t*>(AllocRaw(static_cast<size_t>(rows * rowBytes)));
    if (!b->pixels) return nullptr;
    b->width = width;
    b->height = height;
    b->bytesPerRow = static_cast<int32_t>(rowBytes);
    b->bytesPerPixel = like.bytesPerPixel;
    b->pixelFormat = like.pixelFormat;
    return BitmapHandle(b.release());
}

}  // namespace kal
