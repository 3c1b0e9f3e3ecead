// The script's speed constants, shared by the transitions and the
// move-object commands. What a speed means is each one's own: a move steps
// 10, 15 or 5 pixels a frame, an effect divides its size by its family's
// divisors; any positive value is a step of its own.
#pragma once

#include <cstdint>

namespace kal {

inline constexpr int32_t kNormalSpeed = -1;
inline constexpr int32_t kFastSpeed = -2;
inline constexpr int32_t kSlowSpeed = -3;

}  // namespace kal
