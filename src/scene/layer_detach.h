// DetachLayers (DetachObjectLayers here): before a brush, anim, text object or BGPic changes or
// goes, every layer that shows it takes a private copy of what it shows
// now, so that the display keeps its look. The layers of one object share
// one copy; the copy goes with the last layer that shows it.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

// type: BRUSH (BRUSHPART layers of the brush too), ANIM, TEXTOBJECT or
// BGPICPART, with the object's number. Layers already detached, and layers
// that hold private graphics (a decoded anim frame, a composed BGPic part),
// only become detached. kErrOutOfMemory when a copy cannot be made (the
// layers detached so far stay so), or the error of finding what a layer
// shows.
ErrorCode DetachObjectLayers(int32_t type, int32_t id);

}  // namespace kal
