// The graphics library's command handlers: each reads its arguments and
// calls the routine that does the work.
#pragma once

#include "vm/api.h"

namespace kal {

int CmdRed(ScriptState* L);
int CmdGreen(ScriptState* L);
int CmdBlue(ScriptState* L);
int CmdRGB(ScriptState* L);
int CmdARGB(ScriptState* L);
int CmdMixRGB(ScriptState* L);
int CmdGetRealColor(ScriptState* L);
int CmdGetPen(ScriptState* L);
int CmdShowPointer(ScriptState* L);
int CmdHidePointer(ScriptState* L);
int CmdSetPointer(ScriptState* L);
int CmdMovePointer(ScriptState* L);
int CmdVWait(ScriptState* L);
int CmdSetFPSLimit(ScriptState* L);
int CmdGetFPSLimit(ScriptState* L);
int CmdIsPicture(ScriptState* L);
int CmdSaveSnapshot(ScriptState* L);
int CmdCreateClipRegion(ScriptState* L);
int CmdSetClipRegion(ScriptState* L);
int CmdFreeClipRegion(ScriptState* L);
int CmdGetAttribute(ScriptState* L);

}  // namespace kal
