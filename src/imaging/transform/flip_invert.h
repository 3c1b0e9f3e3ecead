// In-place mirroring of the three picture records, and the inversion of
// masks and alpha channels. None of them allocates.
#pragma once

#include "imaging/bitmap.h"
#include "runtime/error_codes.h"

namespace kal {

// horizontal: every row reversed (mirror left-right); otherwise the rows
// exchanged top to bottom. kErrCannotLock for a bitmap that cannot be used.
ErrorCode FlipBitmap(Bitmap* bitmap, bool horizontal);
// The same for the mask's bits and the alpha channel's bytes; null or empty
// records are left alone. Bits beyond a mask's width stay where they are.
void FlipMask(Mask* mask, bool horizontal);
void FlipAlphaChannel(AlphaChannel* alpha, bool horizontal);

// Every byte of the mask complemented (visible and transparent exchanged).
void InvertMaskBits(Mask* mask);
// Every alpha byte a becomes 255 - a.
void InvertAlphaBytes(AlphaChannel* alpha);

}  // namespace kal
