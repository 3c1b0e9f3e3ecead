// The bgpic library: its command table and open routine (it has no constants).
#include "commands/library_list.h"
#include "format/player_constants.h"
#include "pictures/bgpic_commands.h"
#include "pictures/brush_library_setup.h"

namespace kal {
namespace {

// The null pair marks the end of the table and must stay last. Two names may share a handler, as
// the gradient and rainbow commands do.
constexpr CommandEntry kCommands[] = {
    {"LoadBGPic", CmdLoadBGPic},
    {"CreateBGPic", CmdCreateBGPic},
    {"CreateGradientBGPic", CmdCreateGradientBGPic},
    {"CreateRainbowBGPic", CmdCreateGradientBGPic},
    {"CreateTexturedBGPic", CmdCreateTexturedBGPic},
    {"FreeBGPic", CmdFreeBGPic},
    {"DisplayBGPic", CmdDisplayBGPic},
    {"DisplayBGPicPart", CmdDisplayBGPicPart},
    {"ScaleBGPic", CmdScaleBGPic},
    {"BrushToBGPic", CmdBrushToBGPic},
    {"BGPicToBrush", CmdBGPicToBrush},
    {"SelectBGPic", CmdSelectBGPic},
    {"EndSelect", CmdEndSelect},
    {nullptr, nullptr},
};

ErrorCode OpenBGPicLibrary(ScriptState* L, const LibraryDescriptor& library) {
    // The shared picture setup, which also installs the display's hooks, must succeed before the
    // commands are opened.
    if (ErrorCode e = SetUpPictureLibraries()) return e;
    return OpenStandardLibrary(L, library);
}

}  // namespace

// A const object at namespace scope is local to its file by default; extern makes the descriptor
// visible to others.
extern const LibraryDescriptor kBGPicLibrary = {"bgpic", OpenBGPicLibrary, kCommands, kNoConstants};

}  // namespace kal
