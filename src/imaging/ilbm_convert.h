// Turning ILBM bit planes into packed 0x00RRGGBB pixels.
#pragma once

#include <cstdint>

namespace kal {

enum IlbmViewMode : int32_t { kIlbmPlain = 0, kIlbmHam6 = 1, kIlbmHam8 = 2 };

struct IlbmPlanes {
    const uint8_t* planes = nullptr;  // nPlanes planes, each height rows of rowBytes
    int32_t width = 0, height = 0, nPlanes = 0, rowBytes = 0;
};

// Bit planes (0..8) to one palette index per pixel (chunky buffer of
// width x height bytes).
void PlanarToChunky(const IlbmPlanes& p, uint8_t* chunky);
// Indices to pixels through a 256-entry palette, plainly or hold-and-modify.
void IndicesToPixels(const uint8_t* chunky, int32_t width, int32_t height, const uint32_t* palette,
                     int32_t viewMode, uint32_t* out);
// 24 planes: red 0-7, green 8-15, blue 16-23, least significant plane first.
void DeepPlanesToPixels(const IlbmPlanes& p, uint32_t* out);
// Entries 32..63 become entries 0..31 with every channel halved.
void ApplyHalfBrite(uint32_t* palette);

}  // namespace kal
