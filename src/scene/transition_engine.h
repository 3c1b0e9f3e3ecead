// RunTransition: the one path of the eight FX commands. It checks the
// drawing target, settles the effect (a random choice, the effects that
// only work on whole pictures, the mirror image when an object is
// removed), prepares the new picture and, where the effect needs it, a
// snapshot of what it replaces, runs the effect frame by frame on the
// window, and completes the change exactly as the plain command would.
#pragma once

#include "runtime/error_codes.h"
#include "scene/transition_request.h"

namespace kal {

// The request is filled with zeros and the command's arguments (type,
// effect, id, x, y, speed, parameter and the type's extras); the pictures
// are made here and freed with the request.
ErrorCode RunTransition(TransitionRequest& request);

}  // namespace kal
