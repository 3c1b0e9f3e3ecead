// Owning handles for the picture records the text code makes: a handle
// frees its Bitmap, Mask or AlphaChannel with the imaging free routine.
#pragma once

#include <memory>

#include "imaging/bitmap.h"

namespace kal {

struct BitmapFree {
    void operator()(Bitmap* b) const { FreeBitmap(b); }
};
struct MaskFree {
    void operator()(Mask* m) const { FreeMask(m); }
};
struct AlphaFree {
    void operator()(AlphaChannel* a) const { FreeAlphaChannel(a); }
};

using BitmapHandle = std::unique_ptr<Bitmap, BitmapFree>;
using MaskHandle = std::unique_ptr<Mask, MaskFree>;
using AlphaHandle = std::unique_ptr<AlphaChannel, AlphaFree>;

}  // namespace kal
