/*
 * Turns a transition's speed into the amount it advances per frame, and swaps an effect for its
 * counterpart when it has to run backwards; the results depend on the arguments alone.
 */
#include "scene/fx_step.h"

#include "scene/fx_effects.h"
#include "scene/transition_request.h"

namespace kal {

int32_t EffectStep(int32_t speed, int32_t size, int32_t normal, int32_t fast, int32_t slow) {
    int32_t step = speed;
    if (speed == kNormalSpeed) step = size / normal;
    else if (speed == kFastSpeed) step = size / fast;
    else if (speed == kSlowSpeed) step = size / slow;
    // A 50 pixel side with normal 60 divides to 0; without this floor, a loop like RunCrush's,
    // which ends once (k + 1) * step reaches the size, would never get there.
    return step < 1 ? 1 : step;
}

int32_t FixedStep(int32_t speed, const FixedSteps& s) {
    if (speed == kNormalSpeed) return s.normal;
    if (speed == kFastSpeed) return s.fast;
    if (speed == kSlowSpeed) return s.slow;
    // Only a literal speed is clamped; the constants return their table entry as it is.
    return ClampStep(speed, s.lo, s.hi);
}

int32_t MirrorEffect(int32_t effect) {
    using namespace fx;
    switch (effect) {
        case VOpenCurtain: return VCloseCurtain;
        case VCloseCurtain: return VOpenCurtain;
        case HOpenCurtain: return HCloseCurtain;
        case HCloseCurtain: return HOpenCurtain;
        case RevealLeft: return RevealRight;
        case RevealRight: return RevealLeft;
        case RevealTop: return RevealBottom;
        case RevealBottom: return RevealTop;
        default: break;
    }
    // RECTCENTER .. RECTNORTHWEST and RECTBACKCENTER .. RECTBACKNORTHWEST
    // run in the same order of directions.
    if (effect >= RectCenter && effect <= RectNorthWest) return effect - RectCenter + RectBackCenter;
    // Undoes the mapping above, so mirroring twice gives back the same effect.
    if (effect >= RectBackCenter && effect <= RectBackNorthWest) return effect - RectBackCenter + RectCenter;
    return effect;
}

}  // namespace kal
