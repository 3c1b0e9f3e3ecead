// The moveobject library's command handlers (argument reading and checks).
#pragma once

#include "vm/api.h"

namespace kal {

int CmdMoveBrush(ScriptState* L);
int CmdMoveTextObject(ScriptState* L);
int CmdMoveLayer(ScriptState* L);
int CmdMoveAnim(ScriptState* L);
int CmdMoveSprite(ScriptState* L);

}  // namespace kal
