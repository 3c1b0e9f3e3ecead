// The graphics library: its command table and open routine (its constants
// are plain data in format/graphics_constants.cpp, shared with the compiler).
#include "commands/library_list.h"
#include "draw/attribute_handlers.h"
#include "draw/graphics_commands.h"
#include "format/player_constants.h"

namespace kal {
namespace {

constexpr CommandEntry kCommands[] = {
    {"ARGB", CmdARGB},
    {"Blue", CmdBlue},
    {"CreateClipRegion", CmdCreateClipRegion},
    {"FreeClipRegion", CmdFreeClipRegion},
    {"GetAttribute", CmdGetAttribute},
    {"GetFPSLimit", CmdGetFPSLimit},
    {"GetPen", CmdGetPen},
    {"GetRealColor", CmdGetRealColor},
    {"Green", CmdGreen},
    {"HidePointer", CmdHidePointer},
    {"IsPicture", CmdIsPicture},
    {"MixRGB", CmdMixRGB},
    {"MovePointer", CmdMovePointer},
    {"RGB", CmdRGB},
    {"Red", CmdRed},
    {"SaveSnapshot", CmdSaveSnapshot},
    {"SetClipRegion", CmdSetClipRegion},
    {"SetFPSLimit", CmdSetFPSLimit},
    {"SetPointer", CmdSetPointer},
    {"ShowPointer", CmdShowPointer},
    {"VWait", CmdVWait},
    {nullptr, nullptr},
};

// GetAttribute answers for pictures, brushes, the display and clip
// regions from the start; other kinds plug in as their libraries open.
ErrorCode OpenGraphicsLibrary(ScriptState* L, const LibraryDescriptor& library) {
    InstallPictureAttributeHandlers();
    return OpenStandardLibrary(L, library);
}

}  // namespace

extern const LibraryDescriptor kGraphicsLibrary = {"graphics", OpenGraphicsLibrary, kCommands, kGraphicsConstants};

}  // namespace kal
