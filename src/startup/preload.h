// Loading the objects an applet declares before its script starts: each
// declaration becomes a call of the matching script command, exactly as if
// the script had called it.
#pragma once

#include <string>

#include "runtime/error_codes.h"
#include "startup/declarations.h"
#include "runtime/player_state.h"

namespace kal {

struct ScriptState;

ErrorCode PreloadDeclarations(ScriptState* L, PlayerState* state);

// Marks shared loads: of two brush or sprite declarations of the same file
// (compared without case) the first keeps its picture in the image cache
// (with the alpha channel when a later one wants it) and the later ones
// take it from there.
void MarkSharedLoads(Declaration* list);

// The file argument: the declared name, or for a linked file the chunk name
// ":::chunk<appletOffset + dataOffset>:<dataSize>*<extension>@<container>",
// the container named as AppletFilePath names it.
std::string DeclarationFileArgument(const Declaration& d, const PlayerState& state);

}  // namespace kal
