// The commands of the event library (their table: event_library.cpp).
#pragma once

#include "vm/api.h"

namespace kal {

// Input queries, waits and quit switches (input_commands.cpp).
int CmdWaitKeyDown(ScriptState* L);
int CmdIsKeyDown(ScriptState* L);
int CmdWhileKeyDown(ScriptState* L);
int CmdWaitLeftMouse(ScriptState* L);
int CmdWaitRightMouse(ScriptState* L);
int CmdWhileMouseDown(ScriptState* L);
int CmdWhileRightMouseDown(ScriptState* L);
int CmdIsLeftMouse(ScriptState* L);
int CmdIsRightMouse(ScriptState* L);
int CmdMouseX(ScriptState* L);
int CmdMouseY(ScriptState* L);
int CmdWhileMouseOn(ScriptState* L);
int CmdBreakWhileMouseOn(ScriptState* L);
int CmdLeftMouseQuit(ScriptState* L);
int CmdEscapeQuit(ScriptState* L);
int CmdCtrlCQuit(ScriptState* L);
int CmdFreeEventCache(ScriptState* L);
int CmdSetEventTimeout(ScriptState* L);
int CmdGetEventCode(ScriptState* L);
int CmdJoyDir(ScriptState* L);
int CmdJoyFire(ScriptState* L);
// The first controller query asks the window system again (a new machine).
void ResetInputCommands();

// Label events (label_commands.cpp).
int CmdCreateKeyDown(ScriptState* L);
int CmdModifyKeyDown(ScriptState* L);
int CmdRemoveKeyDown(ScriptState* L);
int CmdEnableEvent(ScriptState* L);
int CmdDisableEvent(ScriptState* L);
int CmdClearEvents(ScriptState* L);
int CmdCreateButton(ScriptState* L);
int CmdModifyButton(ScriptState* L);
int CmdRemoveButton(ScriptState* L);

// Callback buttons (button_commands.cpp).
int CmdMakeButton(ScriptState* L);
int CmdDeleteButton(ScriptState* L);
int CmdEnableButton(ScriptState* L);
int CmdDisableButton(ScriptState* L);
int CmdDumpButtons(ScriptState* L);

}  // namespace kal
