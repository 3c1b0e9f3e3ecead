// Script colours (0xRRGGBB) to stored pixel values.
#pragma once

#include <cstdint>

namespace kal {

// The stored value of colour rgb in format (a PixelFormat code); any other
// code yields 0. Bits 24..31 of rgb are ignored.
uint32_t ColorToPixel(uint32_t rgb, int32_t format);

// 0xRRGGBB to the window system's 0x00BBGGRR order.
inline uint32_t RgbToBgr(uint32_t rgb) {
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace kal
