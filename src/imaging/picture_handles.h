// Owning handles for the picture records: a BitmapHandle, MaskHandle or
// AlphaChannelHandle frees its record (FreeBitmap, FreeMask,
// FreeAlphaChannel) when it goes, unless the record was handed on with
// release(), for example to the brush or picture that keeps it. The records
// themselves stay plain (bitmap.h); the handles only own them.
#pragma once

#include <memory>

#include "imaging/bitmap.h"

namespace kal {

struct BitmapDeleter {
    void operator()(Bitmap* b) const { FreeBitmap(b); }
};
struct MaskDeleter {
    void operator()(Mask* m) const { FreeMask(m); }
};
struct AlphaChannelDeleter {
    void operator()(AlphaChannel* a) const { FreeAlphaChannel(a); }
};

using BitmapHandle = std::unique_ptr<Bitmap, BitmapDeleter>;
using MaskHandle = std::unique_ptr<Mask, MaskDeleter>;
using AlphaChannelHandle = std::unique_ptr<AlphaChannel, AlphaChannelDeleter>;

}  // namespace kal
