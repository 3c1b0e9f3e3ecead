// The player's entry point and its fixed start-up and shutdown order.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"
#include "startup/applet_marker.h"
#include "runtime/player_state.h"

namespace kal {

struct ScriptState;

// Runs the player; the program's exit status: 1 when the run ended with an
// error report (or the memory for the player itself was missing), else 0.
// --help, -h and --version as the first argument print the usage or the
// version (startup/usage.h). After SIGINT or SIGTERM the program ends by
// that signal once shut down (platform/termination.h).
int PlayerMain(int argc, char** argv);

ErrorCode InitPlayer(const uint8_t marker[kMarkerSize], PlayerState* state, ScriptState* L, int argc,
                     char** argv);
ErrorCode LoadScript(PlayerState* state, ScriptState* L);
// Writes every registered library and command to "T:kl.exp".
void ExportCommands();
// Releases everything in the fixed order, shows the error box for a code
// other than 0 and kErrUserAbort, closes the machine and frees state. Returns 0.
int ShutdownPlayer(ScriptState* L, PlayerState* state, ErrorCode code);

}  // namespace kal
