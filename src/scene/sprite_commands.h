// The sprite library's command handlers (argument reading and checks).
#pragma once

#include "vm/api.h"

namespace kal {

int CmdCreateSprite(ScriptState* L);
int CmdLoadSprite(ScriptState* L);
int CmdDisplaySprite(ScriptState* L);
int CmdRemoveSprite(ScriptState* L);
int CmdRemoveSprites(ScriptState* L);
int CmdFreeSprite(ScriptState* L);
int CmdScaleSprite(ScriptState* L);
int CmdCopySprite(ScriptState* L);
int CmdFlipSprite(ScriptState* L);

}  // namespace kal
