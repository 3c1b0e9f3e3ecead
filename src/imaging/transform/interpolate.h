// The interpolation rule of the smooth scaler and the smooth rotation,
// per channel with 16-bit fractions and arithmetic shifts:
//   top = p00 + (((p10 - p00) * fx) >> 16), bottom likewise from p01, p11,
//   result = top + (((bottom - top) * fy) >> 16).
#pragma once

#include <cstdint>

#include "imaging/transform/pixel_codec.h"

namespace kal {

inline int32_t Lerp16(int32_t a, int32_t b, uint32_t f) {
    return a + (((b - a) * static_cast<int32_t>(f)) >> 16);
}

inline int32_t Interpolate4(int32_t p00, int32_t p10, int32_t p01, int32_t p11, uint32_t fx, uint32_t fy) {
    return Lerp16(Lerp16(p00, p10, fx), Lerp16(p01, p11, fx), fy);
}

inline Channels Interpolate4(Channels p00, Channels p10, Channels p01, Channels p11, uint32_t fx,
                             uint32_t fy) {
    return {Interpolate4(p00.r, p10.r, p01.r, p11.r, fx, fy), Interpolate4(p00.g, p10.g, p01.g, p11.g, fx, fy),
            Interpolate4(p00.b, p10.b, p01.b, p11.b, fx, fy)};
}

}  // namespace kal
