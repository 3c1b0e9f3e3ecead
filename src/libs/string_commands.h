// The string library's command handlers (the table is in string_library.cpp).
#pragma once

#include "vm/api.h"

namespace kal {

// Cutting and joining (string_slice.cpp).
int CmdStrLen(ScriptState* L);
int CmdAddStr(ScriptState* L);
int CmdLeftStr(ScriptState* L);
int CmdRightStr(ScriptState* L);
int CmdMidStr(ScriptState* L);
int CmdUnleftStr(ScriptState* L);
int CmdUnrightStr(ScriptState* L);
int CmdTrimStr(ScriptState* L);

// Searching, replacing and splitting (string_search.cpp).
int CmdFindStr(ScriptState* L);
int CmdReplaceStr(ScriptState* L);
int CmdSplitStr(ScriptState* L);

// Bytes and case (string_bytes.cpp).
int CmdLowerStr(ScriptState* L);
int CmdUpperStr(ScriptState* L);
int CmdChr(ScriptState* L);
int CmdAsc(ScriptState* L);
int CmdStrToArray(ScriptState* L);

// Numbers as text (string_format.cpp).
int CmdHexStr(ScriptState* L);
int CmdBinStr(ScriptState* L);
int CmdStrStr(ScriptState* L);
int CmdPadNum(ScriptState* L);

// Text as numbers (string_parse.cpp).
int CmdVal(ScriptState* L);
int CmdToNumber(ScriptState* L);

// Any value as text (string_tostring.cpp).
int CmdToString(ScriptState* L);

}  // namespace kal
