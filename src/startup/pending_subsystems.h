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
ErrorCode OpenPlayerLibraries(ScriptState* L);
// Calls f(library name, command count, command name) for every registered command.
using ExportCommandFn = void (*)(void* context, const char* library, int count, const char* command);
void ForEachRegisteredLibrary(void* context, ExportCommandFn onLibrary, ExportCommandFn onCommand);
void FreeCommandLibraryList();

}  // namespace kal

namespace kal {
// Calls the command below nargs arguments without results and without a
// protected call; returns the command's code (0 on success).
ErrorCode CallCommandValue(ScriptState* L, int nargs);
// Releases the pictures kept in the image cache for shared loads.
void EmptyImageCache();
}  // namespace kal
