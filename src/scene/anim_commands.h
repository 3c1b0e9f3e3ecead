// The anim library's command handlers (argument reading and checks).
#pragma once

#include "vm/api.h"

namespace kal {

int CmdLoadAnim(ScriptState* L);
int CmdPlayAnim(ScriptState* L);
int CmdPlayAnimDisk(ScriptState* L);
int CmdFreeAnim(ScriptState* L);
int CmdScaleAnim(ScriptState* L);
int CmdCreateAnim(ScriptState* L);
int CmdCopyAnim(ScriptState* L);
int CmdGetAnimFrame(ScriptState* L);
int CmdLoadAnimFrame(ScriptState* L);
int CmdIsAnim(ScriptState* L);

}  // namespace kal
