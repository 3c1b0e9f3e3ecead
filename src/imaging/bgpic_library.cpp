// The bgpic library: its command table, constants and open routine.
#include "commands/library_list.h"
#include "imaging/bgpic_commands.h"
#include "imaging/brush_library_setup.h"

namespace kal {
namespace {

// CreateRainbowBGPic and CreateGradientBGPic share one handler. The null pair marks the end of the
// table and must stay last.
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

// Holds just the end marker, as this library defines no constants.
constexpr ConstantEntry kConstants[] = {
    {nullptr, nullptr, 0},
};

// The shared picture setup must succeed first; its error is returned before the standard opening
// runs.
ErrorCode OpenBGPicLibrary(ScriptState* L, const LibraryDescriptor& library) {
    if (ErrorCode e = SetUpPictureLibraries()) return e;
    return OpenStandardLibrary(L, library);
}

}  // namespace

// Without extern, a const object at namespace scope could be private to this file.
extern const LibraryDescriptor kBGPicLibrary = {"bgpic", OpenBGPicLibrary, kCommands, kConstants};

}  // namespace kal
