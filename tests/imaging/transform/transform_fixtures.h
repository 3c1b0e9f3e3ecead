// Pictures for the transformation tests: bitmaps of any depth, masks and
// alpha channels drawn from text rows, and an owner of a brush's records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../test_pictures.h"
#include "imaging/bitmap.h"
#include "imaging/color.h"
#include "imaging/transform/brush_transform.h"
#include "imaging/transform/pixel_codec.h"
#include "imaging/transform/picture_rows.h"
#include "imaging/transform/scale.h"

namespace kal::test {

// A w x h bitmap of the given depth and format, every pixel colour.
inline BitmapPtr DepthBitmap(int32_t w, int32_t h, int32_t bytesPerPixel, int32_t format, uint32_t colour = 0) {
    Bitmap like;
    like.bytesPerPixel = bytesPerPixel;
    like.pixelFormat = format;
    BitmapPtr b = AllocBitmapLike(like, w, h);
    const uint32_t v = ColorToPixel(colour, format);
    WithCodec(*b, [&](const auto& codec) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) codec.Store(RowBytes(*b, y) + x * bytesPerPixel, v);
    });
    return b;
}

// The raw stored value of pixel (x, y), any depth.
inline uint32_t Raw(const Bitmap& b, int32_t x, int32_t y) {
    uint32_t v = 0;
    WithCodec(b, [&](const auto& codec) { v = codec.Load(RowBytes(b, y) + x * b.bytesPerPixel); });
    return v;
}
inline void SetRaw(Bitmap& b, int32_t x, int32_t y, uint32_t v) {
    WithCodec(b, [&](const auto& codec) { codec.Store(RowBytes(b, y) + x * b.bytesPerPixel, v); });
}
// Stores colour 0xRRGGBB converted to the bitmap's format.
inline void SetColour(Bitmap& b, int32_t x, int32_t y, uint32_t rgb) { SetRaw(b, x, y, ColorToPixel(rgb, b.pixelFormat)); }

// A mask drawn from rows of '#' (visible) and '.' (transparent).
inline MaskPtr MaskFromRows(const std::vector<std::string>& rows) {
    MaskPtr m(AllocMask(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), true));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#') SetMaskBit(*m, static_cast<int32_t>(x), static_cast<int32_t>(y), true);
    return m;
}
inline std::vector<std::string> RowsOf(const Mask& m) {
    std::vector<std::string> rows(m.height, std::string(m.width, '.'));
    for (int32_t y = 0; y < m.height; ++y)
        for (int32_t x = 0; x < m.width; ++x)
            if (MaskBit(m, x, y)) rows[y][x] = '#';
    return rows;
}

// An alpha channel of w x h holding the given bytes row by row.
inline AlphaPtr AlphaFromBytes(int32_t w, int32_t h, const std::vector<uint8_t>& bytes) {
    AlphaPtr a(AllocAlphaChannel(w, h, false));
    for (int32_t i = 0; i < w * h; ++i) a->data[i] = bytes[i];
    return a;
}

// Owns the records of a brush picture for the length of a test.
struct OwnedPicture {
    BrushPicture p;
    OwnedPicture() = default;
    OwnedPicture(BitmapPtr b, MaskPtr m = nullptr, AlphaPtr a = nullptr) : p{b.release(), m.release(), a.release()} {}
    OwnedPicture(const OwnedPicture&) = delete;
    OwnedPicture& operator=(const OwnedPicture&) = delete;
    ~OwnedPicture() {
        FreeBitmap(p.bitmap);
        FreeMask(p.mask);
        FreeAlphaChannel(p.alpha);
    }
};

// The records ScaleBitmap or RotateBitmap made (the handles own them).
struct OwnedScaled {
    ScaledPicture s;
};

}  // namespace kal::test
