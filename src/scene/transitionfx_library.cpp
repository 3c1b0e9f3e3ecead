// The transitionfx library: its command table and open routine (its constants
// are plain data in format/transitionfx_constants.cpp, shared with the compiler).
#include "commands/library_list.h"
#include "format/player_constants.h"
#include "scene/transition_commands.h"

namespace kal {
namespace {

constexpr CommandEntry kCommands[] = {
    {"DisplayTransitionFX", CmdDisplayTransitionFX},
    {"DisplayBrushFX", CmdDisplayBrushFX},
    {"DisplayTextObjectFX", CmdDisplayTextObjectFX},
    {"DisplayBGPicPartFX", CmdDisplayBGPicPartFX},
    {"ShowLayerFX", CmdShowLayerFX},
    {"HideLayerFX", CmdHideLayerFX},
    {"RemoveLayerFX", CmdRemoveLayerFX},
    {"UndoFX", CmdUndoFX},
    {nullptr, nullptr},
};

}  // namespace

extern const LibraryDescriptor kTransitionFXLibrary = {"transitionfx", OpenStandardLibrary, kCommands, kTransitionFXConstants};

}  // namespace kal
