// The brush library: its command table and open routine (its constants
// are plain data in format/brush_constants.cpp, shared with the compiler).
#include "commands/library_list.h"
#include "format/player_constants.h"
#include "pictures/brush_commands.h"
#include "pictures/brush_library_setup.h"

namespace kal {
namespace {

// Pairs each script name with its handler. The table is handed on without a count, so the null
// pair must stay last and new commands go above it, with their handlers declared in
// brush_commands.h.
constexpr CommandEntry kCommands[] = {
    {"CreateBrush", CmdCreateBrush},
    {"LoadBrush", CmdLoadBrush},
    {"FreeBrush", CmdFreeBrush},
    {"CopyBrush", CmdCopyBrush},
    {"DisplayBrush", CmdDisplayBrush},
    {"DisplayBrushPart", CmdDisplayBrushPart},
    {"SetBrushTransparency", CmdSetBrushTransparency},
    {"DeleteMask", CmdDeleteMask},
    {"DeleteAlphaChannel", CmdDeleteAlphaChannel},
    {"CropBrush", CmdCropBrush},
    {"SaveBrush", CmdSaveBrush},
    {"GetBrushLink", CmdGetBrushLink},
    {"ConvertToBrush", CmdConvertToBrush},
    {"ScaleBrush", CmdScaleBrush},
    {"RotateBrush", CmdRotateBrush},
    {"TintBrush", CmdTintBrush},
    {"BrushToGray", CmdBrushToGray},
    {"InvertBrush", CmdInvertBrush},
    {"FlipBrush", CmdFlipBrush},
    {"MixBrush", CmdMixBrush},
    {"ReplaceColors", CmdReplaceColors},
    {"FloodFill", CmdFloodFill},
    {"InvertMask", CmdInvertMask},
    {"InvertAlphaChannel", CmdInvertAlphaChannel},
    {"SelectBrush", CmdSelectBrush},
    {"SelectMask", CmdSelectMask},
    {"SelectAlphaChannel", CmdSelectAlphaChannel},
    {"SetMaskMode", CmdSetMaskMode},
    {"SetAlphaIntensity", CmdSetAlphaIntensity},
    {"BeginDoubleBuffer", CmdBeginDoubleBuffer},
    {"EndDoubleBuffer", CmdEndDoubleBuffer},
    {"Flip", CmdFlip},
    {nullptr, nullptr},
};

// The shared hooks and attribute handlers are set up first; if that fails, its error is returned
// and OpenStandardLibrary is not reached.
ErrorCode OpenBrushLibrary(ScriptState* L, const LibraryDescriptor& library) {
    if (ErrorCode e = SetUpPictureLibraries()) return e;
    return OpenStandardLibrary(L, library);
}

}  // namespace

// A const object at namespace scope has internal linkage in C++, so extern is needed for other
// files to refer to it. OpenBrushLibrary and the table are private to this file and are reached
// through this descriptor.
extern const LibraryDescriptor kBrushLibrary = {"brush", OpenBrushLibrary, kCommands, kBrushConstants};

}  // namespace kal
