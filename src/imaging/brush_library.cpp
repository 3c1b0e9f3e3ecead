// The brush library: its command table, constants and open routine.
#include "commands/library_list.h"
#include "imaging/brush_commands.h"
#include "imaging/brush_library_setup.h"

namespace kal {
namespace {

// Pairs each script-visible name with its handler. The table carries no count, so the null pair
// has to stay last and new commands go above it.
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

// Values that scripts see under these names, closed by a null name like the command table.
// Changing a number changes what existing scripts pass to the commands.
constexpr ConstantEntry kConstants[] = {
    {"MASKVISIBLE", nullptr, 0},
    {"MASKINVISIBLE", nullptr, 1},
    {"VANILLACOPY", nullptr, -1},
    {nullptr, nullptr, 0},
};

// Picture setup runs before the standard open, so if it fails its error is returned and
// OpenStandardLibrary is never called for this library.
ErrorCode OpenBrushLibrary(ScriptState* L, const LibraryDescriptor& library) {
    if (ErrorCode e = SetUpPictureLibraries()) return e;
    return OpenStandardLibrary(L, library);
}

}  // namespace

// A const object at namespace scope is local to its source file by default; extern gives this one
// external linkage so that other sources can refer to it.
extern const LibraryDescriptor kBrushLibrary = {"brush", OpenBrushLibrary, kCommands, kConstants};

}  // namespace kal
