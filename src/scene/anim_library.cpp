// The anim library: its command table and open routine (it has no constants).
#include "commands/library_list.h"
#include "format/player_constants.h"
#include "scene/anim.h"
#include "scene/anim_commands.h"

namespace kal {
namespace {

// Pairs each script name with its handler; the pair of nulls ends the table, so new commands go
// above it.
constexpr CommandEntry kCommands[] = {
    {"LoadAnim", CmdLoadAnim},
    {"PlayAnim", CmdPlayAnim},
    {"PlayAnimDisk", CmdPlayAnimDisk},
    {"FreeAnim", CmdFreeAnim},
    {"ScaleAnim", CmdScaleAnim},
    {"CreateAnim", CmdCreateAnim},
    {"CopyAnim", CmdCopyAnim},
    {"GetAnimFrame", CmdGetAnimFrame},
    {"LoadAnimFrame", CmdLoadAnimFrame},
    {"IsAnim", CmdIsAnim},
    {nullptr, nullptr},
};

ErrorCode OpenAnimLibrary(ScriptState* L, const LibraryDescriptor& library) {
    SetUpAnims();
    return OpenStandardLibrary(L, library);
}

}  // namespace

// A const at namespace scope is private to its source file by default; extern gives it the
// external linkage that other files need to refer to it.
extern const LibraryDescriptor kAnimLibrary = {"anim", OpenAnimLibrary, kCommands, kNoConstants};

}  // namespace kal
