// How speeds become steps: the shared step rule of the effect families,
// the fixed steps of the routines that pick one per speed constant, and
// the exchange of effects that a hiding transition runs backwards.
#pragma once

#include <cstdint>

namespace kal {

// NORMALSPEED gives size / normal, FASTSPEED size / fast, SLOWSPEED
// size / slow (integer division); any other value is the step itself; a
// result below 1 becomes 1.
int32_t EffectStep(int32_t speed, int32_t size, int32_t normal, int32_t fast, int32_t slow);

// The step a routine fixes per speed constant; any other speed is taken
// clamped to lo..hi.
struct FixedSteps {
    int32_t normal, fast, slow, lo, hi;
};
int32_t FixedStep(int32_t speed, const FixedSteps& steps);

// v clamped to lo..hi.
inline int32_t ClampStep(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The effect that removing an object runs in place of effect: the
// curtains, the reveals and each RECT effect with its RECTBACK effect of
// the same direction are exchanged; every other effect is itself.
int32_t MirrorEffect(int32_t effect);

// Frames needed to cover size by steps of step (at least one frame).
inline int32_t FramesFor(int32_t size, int32_t step) {
    if (step < 1) step = 1;
    const int32_t n = size / step + (size % step != 0);
    return n < 1 ? 1 : n;
}

}  // namespace kal
