// Position constants of Display-type commands (#CENTER, #LEFT, ...), each
// accepting an offset of up to 4999 either way.
#pragma once

#include <cstdint>

namespace kal {

inline constexpr int32_t kPosCenter = -100000;
inline constexpr int32_t kPosLeft = -90000;
inline constexpr int32_t kPosRight = -80000;
inline constexpr int32_t kPosTop = -70000;
inline constexpr int32_t kPosBottom = -60000;
inline constexpr int32_t kPosLeftOut = -50000;
inline constexpr int32_t kPosRightOut = -40000;
inline constexpr int32_t kPosTopOut = -30000;
inline constexpr int32_t kPosBottomOut = -20000;
inline constexpr int32_t kPosOffsetRange = 4999;

// Turns a horizontal (vertical) position constant into a coordinate for an
// object of the given size in an area of the given size. areaSize 0 = the
// target picture: its clip region when one is active, else the whole
// picture. Any other value is returned unchanged.
int32_t ResolveX(int32_t x, int32_t objectWidth, int32_t areaWidth);
int32_t ResolveY(int32_t y, int32_t objectHeight, int32_t areaHeight);

}  // namespace kal
