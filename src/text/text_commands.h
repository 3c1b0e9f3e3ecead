// The text library's command handlers: thin wrappers that read the
// arguments and call the text routines.
#pragma once

#include "vm/api.h"

namespace kal {

int CmdSetFont(ScriptState* L);
int CmdTextHeight(ScriptState* L);
int CmdPrint(ScriptState* L);
int CmdNPrint(ScriptState* L);
int CmdTextOut(ScriptState* L);
int CmdLocate(ScriptState* L);
int CmdSetMargins(ScriptState* L);
int CmdAddTab(ScriptState* L);
int CmdResetTabs(ScriptState* L);
int CmdSetFontStyle(ScriptState* L);
int CmdSetFontColor(ScriptState* L);
int CmdTextWidth(ScriptState* L);
int CmdTextExtent(ScriptState* L);
int CmdInKeyStr(ScriptState* L);
int CmdCreateTextObject(ScriptState* L);
int CmdDisplayTextObject(ScriptState* L);
int CmdFreeTextObject(ScriptState* L);
// GetAttribute's handler for #TEXTOBJECT: the object's number from
// argument idArg, one result pushed, or the code.
int TextObjectAttributeHandler(ScriptState* L, int idArg, int32_t attribute);

}  // namespace kal
