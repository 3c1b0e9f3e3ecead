// The display library's five commands: ChangeDisplaySize, SetTitle,
// MoveDisplay, HideDisplay and ShowDisplay. The Change/Set/Move/Hide/Show
// functions hold their rules; the Cmd handlers read the script's
// arguments and are what the command table registers.
#pragma once

#include "commands/command_list.h"
#include "runtime/error_codes.h"
#include "vm/api.h"

namespace kal {

inline constexpr int kKeepAspectRatio = 100000;  // #KEEPASPRAT

// width and height already resolved from numbers or percentages.
ErrorCode ChangeDisplaySize(ScriptState* L, int width, int height, int mode);
ErrorCode SetDisplayTitle(const char* title, size_t length);
ErrorCode MoveDisplay(int x, int y);
ErrorCode HideDisplay();
ErrorCode ShowDisplay();

int CmdChangeDisplaySize(ScriptState* L);
int CmdSetTitle(ScriptState* L);
int CmdMoveDisplay(ScriptState* L);
int CmdHideDisplay(ScriptState* L);
int CmdShowDisplay(ScriptState* L);

// The library's table, ended by a null name.
extern const CommandEntry kDisplayCommands[];

}  // namespace kal
