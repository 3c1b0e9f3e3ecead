// Entry points of subsystems that the driver calls and that are still being
// built. Until each lands, the version in pending_subsystems.cpp keeps the
// start-up and shutdown order working.
#pragma once

namespace kal {

// Releases the pictures kept in the image cache for shared loads.
void EmptyImageCache();

}  // namespace kal
