// The moveobject library: its command table and open routine (its constants
// are plain data in format/moveobject_constants.cpp, shared with the compiler).
#include "commands/library_list.h"
#include "format/player_constants.h"
#include "scene/moveobject_commands.h"
#include "scene/moveobject_sources.h"

namespace kal {
namespace {

constexpr CommandEntry kCommands[] = {
    {"MoveBrush", CmdMoveBrush},
    {"MoveTextObject", CmdMoveTextObject},
    {"MoveLayer", CmdMoveLayer},
    {"MoveAnim", CmdMoveAnim},
    {"MoveSprite", CmdMoveSprite},
    {nullptr, nullptr},
};

ErrorCode OpenMoveObjectLibrary(ScriptState* L, const LibraryDescriptor& library) {
    InstallTextObjectLayerSource();
    return OpenStandardLibrary(L, library);
}

}  // namespace

extern const LibraryDescriptor kMoveObjectLibrary = {"moveobject", OpenMoveObjectLibrary, kCommands,
                                                     kMoveObjectConstants};

}  // namespace kal
