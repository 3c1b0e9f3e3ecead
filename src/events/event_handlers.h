// The handler table of InstallEventHandler: one script function (or none)
// per handler name, the names in the order the table lists them.
#pragma once

#include "events/handler_ref.h"

namespace kal {

enum class HandlerName : int {
    OnKeyDown, OnKeyUp, OnMouseMove, ActiveWindow, InactiveWindow, MoveWindow, SizeWindow,
    CloseWindow, HideWindow, ShowWindow, OnSampleLoop, OnSampleEnd, OnMusicEnd, OnArexx,
    Count
};

// The field name of the handler table ("onkeydown" ...).
const char* HandlerFieldName(HandlerName name);
const HandlerRef& EventHandler(HandlerName name);

// For each name in order: a missing field keeps the handler, a number
// removes it, a function replaces it; any other value raises
// kErrFunctionExpected for argument tableArg (the handlers before it are
// already changed). Then the close button's switch and the sound
// library's attributes 17, 18 and 24 follow the table.
void InstallEventHandlers(ScriptState* L, int tableIndex, int tableArg);
// Empties the table (releasing the functions when release is set).
void ClearEventHandlers(ScriptState* L, bool release);

int CmdInstallEventHandler(ScriptState* L);

}  // namespace kal
