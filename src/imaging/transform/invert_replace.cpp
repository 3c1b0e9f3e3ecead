// Colour inversion and colour replacement.
#include <type_traits>

#include "imaging/color.h"
#include "imaging/transform/color_ops.h"
#include "imaging/transform/picture_rows.h"
#include "imaging/transform/pixel_codec.h"
#include "runtime/mem_buffer.h"

namespace kal {

namespace {

// The bits of a stored pixel that hold colour.
uint32_t ColourBits(const Bitmap& b) {
    switch (b.bytesPerPixel) {
        case 2: return 0xFFFF;
        case 3: return 0xFFFFFF;
        // The spare byte is the lowest one in kBGRX32 and kRGBX32, and the top one otherwise. With
        // the latter mask 0x00FF8040 inverts to 0x00007FBF.
        default: return b.pixelFormat == kBGRX32 || b.pixelFormat == kRGBX32 ? 0xFFFFFF00u : 0xFFFFFFu;
    }
}

template <class Op>
void ForEachValue(Bitmap& b, Op&& op) {
    // The codec is picked once per bitmap, so the pixel size is a compile-time constant in the
    // loops. The pointer restarts from RowBytes on each row because rows may be padded.
    WithCodec(b, [&](const auto& codec) {
        constexpr int kB = std::remove_cvref_t<decltype(codec)>::kBytes;
        for (int32_t j = 0; j < b.height; ++j) {
            uint8_t* p = RowBytes(b, j);
            for (int32_t i = 0; i < b.width; ++i, p += kB) codec.Store(p, op(codec.Load(p)));
        }
    });
}

}  // namespace

ErrorCode InvertBitmapColours(Bitmap* bitmap) {
    if (!UsableBitmap(bitmap)) return kErrCannotLock;
    const uint32_t bits = ColourBits(*bitmap);
    if (bitmap->bytesPerPixel == 4) {
        // Whole words, the common case.
        for (int32_t j = 0; j < bitmap->height; ++j) {
            uint32_t* row = BitmapRow(*bitmap, j);
            // Exclusive or is its own inverse, so inverting twice restores the picture.
            for (int32_t i = 0; i < bitmap->width; ++i) row[i] ^= bits;
        }
        return kOk;
    }
    ForEachValue(*bitmap, [bits](uint32_t v) { return v ^ bits; });
    return kOk;
}

ErrorCode ReplaceBitmapColours(Bitmap* bitmap, std::span<const ColourPair> pairs) {
    if (!UsableBitmap(bitmap)) return kErrCannotLock;
    if (pairs.empty()) return kOk;
    constexpr size_t kInline = 16;
    ColourPair inlineStore[kInline];
    MemBuffer<ColourPair> heapStore;
    ColourPair* stored = inlineStore;
    // Up to 16 pairs fit on the stack; only a longer list can fail, and it does so before any
    // pixel is written.
    if (pairs.size() > kInline) {
        heapStore = AllocRawBuffer<ColourPair>(pairs.size());
        if (!heapStore) return kErrOutOfMemory;
        stored = heapStore.get();
    }
    // Converting the colours once here keeps the per-pixel loop to plain integer comparisons.
    for (size_t k = 0; k < pairs.size(); ++k)
        stored[k] = {ColorToPixel(pairs[k].from, bitmap->pixelFormat), ColorToPixel(pairs[k].to, bitmap->pixelFormat)};
    // Neighbouring pixels are often equal: remember the last mapping.
    uint32_t lastIn = 0, lastOut = 0;
    // Needed because 0 is a valid pixel value: without the flag, a first pixel of 0 would skip the
    // pairs.
    bool haveLast = false;
    ForEachValue(*bitmap, [&](uint32_t v) {
        if (haveLast && v == lastIn) return lastOut;
        uint32_t r = v;
        // There is no early exit: with pairs (A, B) and (B, C) a pixel A ends as C, and with (A,
        // B) and (B, A) it ends as A again.
        for (size_t k = 0; k < pairs.size(); ++k)
            if (r == stored[k].from) r = stored[k].to;
        lastIn = v, lastOut = r, haveLast = true;
        return r;
    });
    return kOk;
}

}  // namespace kal
