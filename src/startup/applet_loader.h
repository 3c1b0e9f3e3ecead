// Opening the applet container and reading its sections into the player's
// settings, the declaration list, the include ranges and the "labels" table.
#pragma once

#include <string>

#include "runtime/error_codes.h"
#include "runtime/file_layer.h"
#include "runtime/player_state.h"

namespace kal {

struct ScriptState;

ErrorCode OpenApplet(PlayerState* state, ScriptState* L);
// The path of the opened container as files linked into it name it: the
// script path, or, when that is relative and OpenApplet changed into its
// directory, the container's absolute path.
std::string AppletFilePath(const char* scriptPath);
// The section loop on a file positioned right after the magic.
ErrorCode ReadSections(FileHandle* file, ScriptState* L, PlayerState* state);

}  // namespace kal
