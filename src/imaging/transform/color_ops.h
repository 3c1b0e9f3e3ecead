// In-place colour operations on a bitmap's pixels, for 2-, 3- and 4-byte
// pixels. Masks and alpha channels are never touched. Each returns kOk, or
// kErrCannotLock ("Could not lock bitmap!"), changing nothing, when the bitmap cannot
// be used (null, no pixels, a depth other than 2, 3 or 4).
#pragma once

#include <cstdint>
#include <span>

#include "imaging/bitmap.h"
#include "runtime/error_codes.h"

namespace kal {

// Per channel d' = d + ((level * (c - d)) >> 8) (arithmetic shift) over the
// w x h rectangle at (x, y), cut to the bitmap; level is clamped to 0..255.
// Level 0 leaves the picture, 255 gives almost the colour. 2-byte pixels
// are tinted per 5/6/5-bit channel with the converted colour.
ErrorCode TintBitmap(Bitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour, int32_t level);

// Every pixel becomes gray = trunc(0.587 G + 0.299 R + 0.114 B) (double
// precision, 8-bit channels) in all three channels; 32-bit words get a
// zero top byte.
ErrorCode GrayBitmap(Bitmap* bitmap);

// Every colour channel complemented: 32-bit words keep their spare byte,
// 3-byte pixels have each byte complemented, 2-byte pixels the whole word.
ErrorCode InvertBitmapColours(Bitmap* bitmap);

struct ColourPair {
    uint32_t from;  // script colours 0xRRGGBB
    uint32_t to;
};
// For each pixel the pairs are tried in order and every pair whose colour
// equals the pixel replaces it, so a later pair sees the result of an
// earlier one. Colours are converted to the bitmap's format and compared
// with the whole stored pixel value. kErrOutOfMemory when memory for a long list of
// pairs runs out, with the picture unchanged.
ErrorCode ReplaceBitmapColours(Bitmap* bitmap, std::span<const ColourPair> pairs);

}  // namespace kal
