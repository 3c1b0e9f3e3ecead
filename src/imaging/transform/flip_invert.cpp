/*
 * Mirrors pictures and inverts masks and alpha channels directly in the records' own memory. Each
 * call checks its record first: the bitmap call reports an unusable one, the others return
 * silently. Top-bottom flips share one row exchange, while left-right flips work by element size:
 * words and alpha bytes through std::reverse, 2- and 3-byte pixels through a template, mask bits
 * pair by pair. The records are handled independently, so a caller must flip a picture's bitmap,
 * mask and alpha in the same direction to keep them aligned.
 */
#include "imaging/transform/flip_invert.h"

#include <algorithm>
#include <utility>

#include "imaging/transform/picture_rows.h"

namespace kal {

namespace {

// Exchanges rows j and n - 1 - j of a store of n rows, stride bytes apart,
// rowBytes bytes each.
void SwapRows(uint8_t* data, int32_t n, int64_t stride, int64_t rowBytes) {
    // With n = 5, rows 0 and 4, then 1 and 3 are exchanged; the middle row stays, so a row is
    // never swapped with itself.
    for (int32_t j = 0; j < n / 2; ++j)
        std::swap_ranges(data + j * stride, data + j * stride + rowBytes, data + (n - 1 - j) * stride);
}

// Reverses the order of n elements of kB bytes.
template <int kB>
void ReverseRow(uint8_t* row, int32_t n) {
    uint8_t* a = row;
    uint8_t* b = row + static_cast<int64_t>(n - 1) * kB;
    // The pointers close in from both ends and stop on meeting, which leaves the middle element of
    // an odd count in place.
    for (; a < b; a += kB, b -= kB) std::swap_ranges(a, a + kB, b);
}

}  // namespace

ErrorCode FlipBitmap(Bitmap* bitmap, bool horizontal) {
    if (!UsableBitmap(bitmap)) return kErrCannotLock;  // "Could not lock bitmap!"
    const int32_t bpp = bitmap->bytesPerPixel;
    if (!horizontal) {
        // Only the pixel bytes of each row move; padding up to bytesPerRow stays.
        SwapRows(bitmap->pixels, bitmap->height, bitmap->bytesPerRow, static_cast<int64_t>(bitmap->width) * bpp);
        return kOk;
    }
    for (int32_t j = 0; j < bitmap->height; ++j) {
        uint8_t* row = RowBytes(*bitmap, j);
        if (bpp == 4) {
            auto* words = reinterpret_cast<uint32_t*>(row);
            std::reverse(words, words + bitmap->width);
        } else if (bpp == 3) {
            ReverseRow<3>(row, bitmap->width);
        } else {
            ReverseRow<2>(row, bitmap->width);
        }
    }
    return kOk;
}

void FlipMask(Mask* mask, bool horizontal) {
    if (!UsableMask(mask)) return;
    if (!horizontal) {
        SwapRows(mask->data, mask->height, mask->bytesPerRow, mask->bytesPerRow);
        return;
    }
    for (int32_t j = 0; j < mask->height; ++j) {
        for (int32_t a = 0, b = mask->width - 1; a < b; ++a, --b) {
            const bool bitA = MaskBit(*mask, a, j), bitB = MaskBit(*mask, b, j);
            // Both bits are read before either is written, and equal pairs need no write.
            if (bitA != bitB) SetMaskBit(*mask, a, j, bitB), SetMaskBit(*mask, b, j, bitA);
        }
    }
}

void FlipAlphaChannel(AlphaChannel* alpha, bool horizontal) {
    if (!UsableAlpha(alpha)) return;
    if (!horizontal) {
        SwapRows(alpha->data, alpha->height, alpha->bytesPerRow, alpha->width);
        return;
    }
    for (int32_t j = 0; j < alpha->height; ++j) {
        uint8_t* row = AlphaRow(*alpha, j);
        std::reverse(row, row + alpha->width);
    }
}

void InvertMaskBits(Mask* mask) {
    if (!UsableMask(mask)) return;
    // Whole stored rows are complemented, including bits beyond the width.
    const int64_t n = static_cast<int64_t>(mask->height) * mask->bytesPerRow;
    for (int64_t i = 0; i < n; ++i) mask->data[i] = static_cast<uint8_t>(~mask->data[i]);
}

void InvertAlphaBytes(AlphaChannel* alpha) {
    if (!UsableAlpha(alpha)) return;
    for (int32_t j = 0; j < alpha->height; ++j) {
        uint8_t* row = AlphaRow(*alpha, j);
        for (int32_t i = 0; i < alpha->width; ++i) row[i] = static_cast<uint8_t>(255 - row[i]);
    }
}

}  // namespace kal
