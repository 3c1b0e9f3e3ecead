// The bytecode loader and the static verifier of prototypes.
#pragma once

#include "vm/state.h"

namespace kal {

// Checks one prototype; false when it must be rejected (code kErrBadBytecode).
bool VerifyProto(const Proto* p);

}  // namespace kal
