/*
 * Converts bit planes to pixels along two paths. Up to 8 planes go through PlanarToChunky, which
 * gathers one index per pixel, and then IndicesToPixels, which looks the indices up;
 * ApplyHalfBrite has to extend the palette before that lookup. DeepPlanesToPixels builds colours
 * straight from 24 planes without a palette.
 */
#include "imaging/ilbm_convert.h"

#include <cstring>

namespace kal {

// The buffer is cleared first because bits are ORed in. The leftmost pixel is the high bit: x = 10
// tests byte 1 with mask 0x20. Bits set in planes 0 and 2 give index 5.
void PlanarToChunky(const IlbmPlanes& p, uint8_t* chunky) {
    const int64_t planeSize = static_cast<int64_t>(p.height) * p.rowBytes;
    std::memset(chunky, 0, static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
    for (int32_t y = 0; y < p.height; ++y) {
        uint8_t* out = chunky + static_cast<int64_t>(y) * p.width;
        for (int32_t k = 0; k < p.nPlanes; ++k) {
            const uint8_t* row = p.planes + k * planeSize + static_cast<int64_t>(y) * p.rowBytes;
            const uint8_t bit = static_cast<uint8_t>(1u << k);
            for (int32_t x = 0; x < p.width; ++x)
                if (row[x >> 3] & (0x80u >> (x & 7))) out[x] |= bit;
        }
    }
}

void IndicesToPixels(const uint8_t* chunky, int32_t width, int32_t height, const uint32_t* palette,
                     int32_t viewMode, uint32_t* out) {
    const int64_t n = static_cast<int64_t>(width) * height;
    if (viewMode == kIlbmPlain) {
        for (int64_t i = 0; i < n; ++i) out[i] = palette[chunky[i]];
        return;
    }
    // Hold and modify: HAM6 uses bits 4-5 as the command and 4 value bits,
    // HAM8 bits 6-7 and 6 value bits.
    const bool ham8 = viewMode == kIlbmHam8;
    const int valueBits = ham8 ? 6 : 4;
    const uint32_t valueMask = (1u << valueBits) - 1;
    const int scale = ham8 ? 4 : 16;
    for (int32_t y = 0; y < height; ++y) {
        uint32_t colour = 0;  // black at the start of every row
        const uint8_t* in = chunky + static_cast<int64_t>(y) * width;
        uint32_t* o = out + static_cast<int64_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t index = in[x];
            // In HAM6 such an index would yield a command above 3, so the pixel repeats the
            // current colour instead.
            if (!ham8 && index >= 64) {
                o[x] = colour;
                continue;
            }
            const uint32_t value = (index & valueMask) * scale;
            // Commands 1 to 3 replace one channel and keep the rest of the previous colour: HAM6
            // index 0x2A is command 2 with value 10, so red becomes 160.
            switch (index >> valueBits) {
                case 0: colour = palette[index & valueMask]; break;
                case 1: colour = (colour & 0xFFFF00) | value; break;
                case 2: colour = (colour & 0x00FFFF) | (value << 16); break;
                default: colour = (colour & 0xFF00FF) | (value << 8); break;
            }
            o[x] = colour;
        }
    }
}

// Reads 24 planes whatever nPlanes says. Plane 0 lands in bit 16 and plane 23 in bit 7.
void DeepPlanesToPixels(const IlbmPlanes& p, uint32_t* out) {
    const int64_t planeSize = static_cast<int64_t>(p.height) * p.rowBytes;
    for (int32_t y = 0; y < p.height; ++y) {
        uint32_t* o = out + static_cast<int64_t>(y) * p.width;
        std::memset(o, 0, static_cast<size_t>(p.width) * 4);
        for (int32_t k = 0; k < 24; ++k) {
            const uint8_t* row = p.planes + k * planeSize + static_cast<int64_t>(y) * p.rowBytes;
            // plane k is bit (k % 8) of red (k < 8), green or blue
            const uint32_t bit = 1u << ((k % 8) + 16 - 8 * (k / 8));
            for (int32_t x = 0; x < p.width; ++x)
                if (row[x >> 3] & (0x80u >> (x & 7))) o[x] |= bit;
        }
    }
}

// The palette needs room for 64 entries. Channels are halved separately so no bit slips into its
// neighbour: 0x01FF03 becomes 0x007F01.
void ApplyHalfBrite(uint32_t* palette) {
    for (int i = 0; i < 32; ++i) {
        const uint32_t c = palette[i];
        palette[32 + i] = (((c >> 16) & 0xFF) / 2) << 16 | (((c >> 8) & 0xFF) / 2) << 8 | (c & 0xFF) / 2;
    }
}

}  // namespace kal
