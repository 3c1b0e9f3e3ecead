// Byte rows of decoded pictures to packed pixel words.
#pragma once

#include <cstdint>

namespace kal {

// Bytes R, G, B per pixel to 0x00RRGGBB words.
void RgbRowToWords(const uint8_t* rgb, uint32_t* out, int32_t n);
// Bytes R, G, B, A per pixel to 0xAARRGGBB words; the alpha bytes also go
// to alpha[0..n).
void RgbaRowToWords(const uint8_t* rgba, uint32_t* out, uint8_t* alpha, int32_t n);

}  // namespace kal
