// The math library's random generator: a 48-bit linear congruential
// generator, X = (a * X + c) mod 2^48 with a = 0x5DEECE66D and c = 11,
// seeded from the time in seconds like srand48.
#pragma once

#include <cstdint>

namespace kal {

// x0 = 0x330E, x1 = the low 16 bits of seconds, x2 = the high 16 bits;
// resets a and c. Also seeds the C library's rand with the same value.
void SeedRandom(uint32_t seconds);
// Advances the generator once; X / 2^48 in [0, 1).
double NextRandom();

}  // namespace kal
