// Saves a window surface (pixels 0x00RRGGBB, rows contiguous) as an 8-bit
// RGB PNG file.
#pragma once

#include <cstdint>
#include <string>

namespace kal {

bool SaveSurfacePng(const std::string& path, const uint32_t* pixels, int width, int height);

}  // namespace kal
