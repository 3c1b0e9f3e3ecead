// The draw library: its command table and open routine (its constants
// are plain data in format/draw_constants.cpp, shared with the compiler).
#include "commands/library_list.h"
#include "draw/coverage.h"
#include "draw/draw_commands.h"
#include "draw/draw_style.h"
#include "format/player_constants.h"
#include "runtime/release_stages.h"

namespace kal {
namespace {

constexpr CommandEntry kCommands[] = {
    {"Arc", CmdArc},
    {"Box", CmdBox},
    {"Circle", CmdCircle},
    {"Cls", CmdCls},
    {"Ellipse", CmdEllipse},
    {"Line", CmdLine},
    {"Plot", CmdPlot},
    {"Polygon", CmdPolygon},
    {"ReadPixel", CmdReadPixel},
    {"SetFillStyle", CmdSetFillStyle},
    {"SetFormStyle", CmdSetFormStyle},
    {nullptr, nullptr},
};

// The style starts anew with every run; the rasteriser's scratch is
// given back at shutdown.
ErrorCode OpenDrawLibrary(ScriptState* L, const LibraryDescriptor& library) {
    ResetDrawStyle();
    RegisterRelease(ReleaseStage::DrawBuffers, FreeCoverageScratch);
    return OpenStandardLibrary(L, library);
}

}  // namespace

extern const LibraryDescriptor kDrawLibrary = {"draw", OpenDrawLibrary, kCommands, kDrawConstants};

}  // namespace kal
