/*
 * Packs a 0xRRGGBB colour into the bit layout of a pixel format. ColorToPixel splits the colour
 * into channels, builds the four 16-bit layouts up front and lets the switch pick one,
 * byte-swapped where the format asks for it.
 */
#include "imaging/color.h"

#include "imaging/bitmap.h"

namespace kal {

namespace {

// Exchanges the two low bytes and drops the rest: 0x7E08 becomes 0x087E.
uint32_t Swap16(uint32_t v) { return ((v & 0xFF) << 8) | ((v >> 8) & 0xFF); }

}  // namespace

uint32_t ColorToPixel(uint32_t rgb, int32_t format) {
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    // Narrow channels keep their top bits, without rounding: 0xFF8040 gives 31, 16, 8 and so
    // 0x7E08. In the 565 forms green keeps six bits, giving 0xFC08.
    const uint32_t rgb555 = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    const uint32_t bgr555 = ((b >> 3) << 10) | ((g >> 3) << 5) | (r >> 3);
    const uint32_t rgb565 = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    const uint32_t bgr565 = ((b >> 3) << 11) | ((g >> 2) << 5) | (r >> 3);
    switch (format) {
        case kRGB555: return rgb555;
        case kBGR555: return bgr555;
        case kRGB555Swapped: return Swap16(rgb555);
        case kBGR555Swapped: return Swap16(bgr555);
        case kRGB565: return rgb565;
        case kBGR565: return bgr565;
        case kRGB565Swapped: return Swap16(rgb565);
        case kBGR565Swapped: return Swap16(bgr565);
        case kRGB24:
        case kXRGB32: return rgb & 0xFFFFFF;
        case kBGR24: return (b << 16) | (g << 8) | r;
        case kBGRX32: return (b << 24) | (g << 16) | (r << 8);
        case kRGBX32: return (rgb & 0xFFFFFF) << 8;
        default: return 0;
    }
}

}  // namespace kal
