// SaveSnapshot: the display window with its frame, the displayed picture
// as composed (or the double buffer's front buffer), or the whole screen,
// saved as a picture file.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

enum class SnapshotKind : int32_t { Window = 0, Display = 1, Desktop = 2 };

// 1055 for another kind, and for the window or the display while no
// display is open; 1299 for the window of a minimised display; 1000; the
// errors of saving.
ErrorCode SaveSnapshot(const char* file, int32_t kind, int32_t format);

}  // namespace kal
