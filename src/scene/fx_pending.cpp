// Routines still being written.
#include "scene/fx_routines.h"
#include "scene/transition_request.h"
#include "scene/transition_steps.h"
namespace kal::fx {
#define PENDING(name) ErrorCode name(TransitionRequest&) { return kErrUnimplemented; }




PENDING(RunTypewriter) PENDING(RunPixelZoom) PENDING(RunCrossFade) PENDING(RunFade) PENDING(RunWater)
PENDING(RunStrudel) PENDING(RunDissolve) PENDING(RunClockWipe) PENDING(RunSun) PENDING(RunStar)
}  // namespace kal::fx
namespace kal {
ErrorCode ScrollTransition(TransitionRequest&) { return kErrUnimplemented; }
}
