// Routines still being written.
#include "scene/fx_routines.h"
#include "scene/transition_request.h"
#include "scene/transition_steps.h"
namespace kal::fx {
#define PENDING(name) ErrorCode name(TransitionRequest&) { return kErrUnimplemented; }






}  // namespace kal::fx
namespace kal {
// Fails at once with kErrUnimplemented: the request is neither read nor changed, and no frame is
// drawn.
ErrorCode ScrollTransition(TransitionRequest&) { return kErrUnimplemented; }
}
