// The sprite library: its command table and open routine (it has no constants).
#include "commands/library_list.h"
#include "format/player_constants.h"
#include "scene/sprite.h"
#include "scene/sprite_commands.h"

namespace kal {
namespace {

// The null pair closes the table and has to stay last; new commands go above it.
constexpr CommandEntry kCommands[] = {
    {"CreateSprite", CmdCreateSprite},
    {"LoadSprite", CmdLoadSprite},
    {"DisplaySprite", CmdDisplaySprite},
    {"RemoveSprite", CmdRemoveSprite},
    {"RemoveSprites", CmdRemoveSprites},
    {"FreeSprite", CmdFreeSprite},
    {"ScaleSprite", CmdScaleSprite},
    {"CopySprite", CmdCopySprite},
    {"FlipSprite", CmdFlipSprite},
    {nullptr, nullptr},
};

ErrorCode OpenSpriteLibrary(ScriptState* L, const LibraryDescriptor& library) {
    // The hooks are in place before the commands are opened, so the first sprite shown already
    // takes part in the composition.
    SetUpSprites();
    return OpenStandardLibrary(L, library);
}

}  // namespace

// A const object at namespace scope is local to its source file unless declared extern.
extern const LibraryDescriptor kSpriteLibrary = {"sprite", OpenSpriteLibrary, kCommands, kNoConstants};

}  // namespace kal
