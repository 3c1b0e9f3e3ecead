// The three picture records every picture of the player is held in: the
// 32-bit Bitmap, the 1-bit Mask and the 8-bit AlphaChannel.
//
// A picture carries at most one of Mask and AlphaChannel; whoever gives it
// one frees the other.
#pragma once

#include <cstdint>

namespace kal {

// How a colour is stored in a pixel (see ColorToPixel in color.h).
enum PixelFormat : int32_t {
    kRGB555 = 0,
    kBGR555 = 1,
    kRGB555Swapped = 2,
    kBGR555Swapped = 3,
    kRGB565 = 4,
    kBGR565 = 5,
    kRGB565Swapped = 6,
    kBGR565Swapped = 7,
    kRGB24 = 8,
    kBGR24 = 9,
    kXRGB32 = 10,
    kBGRX32 = 11,
    kRGBX32 = 12,
};

// Off-screen picture. Rows run top to bottom, each directly after the
// previous one; the store has room for height + 1 rows (one spare row past
// the picture) and is not cleared. Every bitmap the player creates is
// XRGB32, 4 bytes per pixel, 0x00RRGGBB words, which is also the layout of
// a top-down 32-bit device-independent bitmap.
struct Bitmap {
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* pixels = nullptr;
    int32_t bytesPerRow = 0;
    int32_t bytesPerPixel = 4;
    int32_t pixelFormat = kXRGB32;
};

// 1 bit per pixel, most significant bit = leftmost pixel; 1 = visible.
// bytesPerRow = width / 8 + 1, so every row has at least one spare byte.
struct Mask {
    uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerRow = 0;
};

// 1 byte per pixel, 0 = fully transparent, 255 = fully opaque.
// A borrowed record points at bytes owned elsewhere; freeing it frees the
// record alone.
struct AlphaChannel {
    uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerRow = 0;
    bool borrowed = false;
};

// What an operation needs to pick its 2-, 3- or 4-byte member.
struct BitmapInfo {
    uint8_t* pixels = nullptr;
    int32_t pixelFormat = kXRGB32;
    int32_t bytesPerPixel = 4;
    int32_t pixelsPerRow = 0;
    int32_t height = 0;
};

// New XRGB32 bitmap, or null when the size is not positive or memory runs out.
Bitmap* AllocBitmap(int32_t width, int32_t height);
void FreeBitmap(Bitmap* bitmap);
// False for a null bitmap.
bool DescribeBitmap(const Bitmap* bitmap, BitmapInfo* info);

// zeroed = true clears every bit (all transparent); false leaves them undefined.
Mask* AllocMask(int32_t width, int32_t height, bool zeroed);
void FreeMask(Mask* mask);

AlphaChannel* AllocAlphaChannel(int32_t width, int32_t height, bool zeroed);
// A borrowed record over bytes owned by the caller.
AlphaChannel* WrapAlphaChannel(uint8_t* data, int32_t width, int32_t height, int32_t bytesPerRow);
void FreeAlphaChannel(AlphaChannel* alpha);

inline int32_t MaskBytesPerRow(int32_t width) { return width / 8 + 1; }

inline bool MaskBit(const Mask& m, int32_t x, int32_t y) {
    return (m.data[y * m.bytesPerRow + (x >> 3)] >> (7 - (x & 7))) & 1;
}
inline void SetMaskBit(Mask& m, int32_t x, int32_t y, bool on) {
    uint8_t& b = m.data[y * m.bytesPerRow + (x >> 3)];
    const uint8_t bit = static_cast<uint8_t>(0x80u >> (x & 7));
    b = on ? static_cast<uint8_t>(b | bit) : static_cast<uint8_t>(b & ~bit);
}

// Pixel row y of a 32-bit bitmap.
inline uint32_t* BitmapRow(const Bitmap& b, int32_t y) {
    return reinterpret_cast<uint32_t*>(b.pixels + static_cast<int64_t>(y) * b.bytesPerRow);
}

}  // namespace kal
