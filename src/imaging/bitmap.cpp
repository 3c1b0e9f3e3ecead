/*
 * Allocates and frees bitmaps, bit masks and byte-per-pixel alpha channels, each a small record
 * pointing to a separate data block. The allocators return null for sizes that are not positive or
 * too large, and when memory runs out. A new record sits in a MemHandle until its data exists, and
 * release() then passes it to the caller, who must free it with the matching function.
 */
#include "imaging/bitmap.h"

#include <cstddef>
#include <cstdint>

#include "runtime/mem_buffer.h"

namespace kal {

namespace {

// Byte count rows x rowBytes, or 0 when it does not fit in memory sizes.
size_t StoreSize(int64_t rows, int64_t rowBytes) {
    if (rows <= 0 || rowBytes <= 0) return 0;
    // A row must fit the int32_t bytesPerRow field. The row count is checked by division, because
    // multiplying first could overflow.
    if (rowBytes > INT32_MAX || rows > static_cast<int64_t>(SIZE_MAX / 2) / rowBytes) return 0;
    return static_cast<size_t>(rows * rowBytes);
}

}  // namespace

Bitmap* AllocBitmap(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return nullptr;
    const int64_t rowBytes = static_cast<int64_t>(width) * 4;
    // The block has one row more than height reports: a 10 x 5 bitmap takes 6 rows of 40 bytes,
    // 240 in all.
    const size_t bytes = StoreSize(static_cast<int64_t>(height) + 1, rowBytes);
    if (bytes == 0) return nullptr;
    MemHandle<Bitmap> b = AllocZeroedRecord<Bitmap>();
    if (!b) return nullptr;
    // The pixels come from AllocRaw, so callers must write them before reading any.
    b->pixels = static_cast<uint8_t*>(AllocRaw(bytes));
    if (!b->pixels) return nullptr;
    b->width = width;
    b->height = height;
    b->bytesPerRow = static_cast<int32_t>(rowBytes);
    b->bytesPerPixel = 4;
    b->pixelFormat = kXRGB32;
    return b.release();
}

void FreeBitmap(Bitmap* bitmap) {
    if (!bitmap) return;
    FreeMem(bitmap->pixels);
    FreeMem(bitmap);
}

bool DescribeBitmap(const Bitmap* bitmap, BitmapInfo* info) {
    if (!bitmap || !info) return false;
    info->pixels = bitmap->pixels;
    info->pixelFormat = bitmap->pixelFormat;
    info->bytesPerPixel = bitmap->bytesPerPixel;
    // The stride is given in pixels here, not bytes, and the test avoids dividing by zero.
    info->pixelsPerRow = bitmap->bytesPerPixel > 0 ? bitmap->bytesPerRow / bitmap->bytesPerPixel : 0;
    info->height = bitmap->height;
    return true;
}

// Pass zeroed as true when only set bits will be written afterwards, as ScaleMaskNearest does.
Mask* AllocMask(int32_t width, int32_t height, bool zeroed) {
    if (width <= 0 || height <= 0) return nullptr;
    const int32_t rowBytes = MaskBytesPerRow(width);
    const size_t bytes = StoreSize(height, rowBytes);
    if (bytes == 0) return nullptr;
    MemHandle<Mask> m = AllocZeroedRecord<Mask>();
    if (!m) return nullptr;
    m->data = static_cast<uint8_t*>(zeroed ? AllocZeroed(bytes) : AllocRaw(bytes));
    if (!m->data) return nullptr;
    m->width = width;
    m->height = height;
    m->bytesPerRow = rowBytes;
    return m.release();
}

void FreeMask(Mask* mask) {
    if (!mask) return;
    FreeMem(mask->data);
    FreeMem(mask);
}

AlphaChannel* AllocAlphaChannel(int32_t width, int32_t height, bool zeroed) {
    if (width <= 0 || height <= 0) return nullptr;
    // One byte per pixel with no padding, so the width is also the row stride.
    const size_t bytes = StoreSize(height, width);
    if (bytes == 0) return nullptr;
    MemHandle<AlphaChannel> a = AllocZeroedRecord<AlphaChannel>();
    if (!a) return nullptr;
    a->data = static_cast<uint8_t*>(zeroed ? AllocZeroed(bytes) : AllocRaw(bytes));
    if (!a->data) return nullptr;
    a->width = width;
    a->height = height;
    a->bytesPerRow = width;
    a->borrowed = false;
    return a.release();
}

// The record only points at the caller's data, which must outlive it. Setting borrowed makes
// FreeAlphaChannel leave that data alone.
AlphaChannel* WrapAlphaChannel(uint8_t* data, int32_t width, int32_t height, int32_t bytesPerRow) {
    auto* a = static_cast<AlphaChannel*>(AllocZeroed(sizeof(AlphaChannel)));
    if (!a) return nullptr;
    a->data = data;
    a->width = width;
    a->height = height;
    a->bytesPerRow = bytesPerRow;
    a->borrowed = true;
    return a;
}

void FreeAlphaChannel(AlphaChannel* alpha) {
    if (!alpha) return;
    // The data pointer has to be read before the record that holds it is freed.
    if (!alpha->borrowed) FreeMem(alpha->data);
    FreeMem(alpha);
}

}  // namespace kal
