// Entry points of subsystems that the driver calls and that are still being
// built: the platform layer (set-up, display, script thread, line hook) and
// the command libraries. Until each lands, the versions in
// pending_subsystems.cpp keep the start-up and shutdown order working.
#pragma once

#include "runtime/error_codes.h"
#include "startup/player_state.h"

namespace kal {

struct ScriptState;

ErrorCode InitPlatform();
void ShutdownPlatform();
ErrorCode OpenDisplay(ScriptState* L, PlayerState* state);
// Runs the script's main closure (on top of the stack) and returns its code.
ErrorCode RunScript(ScriptState* L);
void PlayerLineHook(ScriptState* L, int line);

ErrorCode AllocateEventQueue();

}  // namespace kal

namespace kal {
// Releases the pictures kept in the image cache for shared loads.
void EmptyImageCache();
}  // namespace kal
