// What the brush and bgpic libraries set up when they open: the drawing
// target hooks, the display's hooks to its pictures, the conversion of
// preloaded pictures when the display opens, the backfill's access to
// brushes, and the mask mode and alpha intensity on the attribute bus.
#pragma once

#include "runtime/error_codes.h"

namespace kal {

// Safe to call more than once; kErrOutOfMemory when a handler cannot be registered.
ErrorCode SetUpPictureLibraries();

}  // namespace kal
