// The display library's five commands: ChangeDisplaySize, SetTitle,
// MoveDisplay, HideDisplay and ShowDisplay. The Change/Set/Move/Hide/Show
// functions hold their rules; the Cmd handlers read the script's
// arguments and are what the command table registers.
#pragma once

#include "runtime/error_codes.h"
#include "vm/api.h"

namespace kal {

inline constexpr int kKeepAspectRatio = 100000;  // #KEEPASPRAT

// A width or height argument: a number, or a text such as "50%".
struct SizeArgument {
    bool isText = false;
    double number = 0;
    const char* text = nullptr;
};

// The size argument against base (the current size); 1183 with
// ErrorArgNumber = position for a bad percent text.
ErrorCode ResolveSizeArgument(const SizeArgument& arg, int base, int position, int* out);

ErrorCode ChangeDisplaySize(ScriptState* L, const SizeArgument& width, const SizeArgument& height,
                            int mode);
ErrorCode SetDisplayTitle(const char* title, size_t length);
ErrorCode MoveDisplay(int x, int y);
ErrorCode HideDisplay();
ErrorCode ShowDisplay();

int CmdChangeDisplaySize(ScriptState* L);
int CmdSetTitle(ScriptState* L);
int CmdMoveDisplay(ScriptState* L);
int CmdHideDisplay(ScriptState* L);
int CmdShowDisplay(ScriptState* L);

struct DisplayCommandEntry {
    const char* name;
    CommandFn handler;
};
// The library's table, ended by a null name.
extern const DisplayCommandEntry kDisplayCommands[];

}  // namespace kal
