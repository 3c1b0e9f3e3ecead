// The system library's command handlers (the table is in system_library.cpp).
#pragma once

#include "vm/api.h"

namespace kal {

// Waiting and timers (system_timers.cpp).
int CmdWait(ScriptState* L);
int CmdStartTimer(ScriptState* L);
int CmdGetTimer(ScriptState* L);
int CmdPauseTimer(ScriptState* L);
int CmdResumeTimer(ScriptState* L);
int CmdStopTimer(ScriptState* L);
int CmdWaitTimer(ScriptState* L);
// Frees every timer (shutdown).
void FreeSystemTimers();

// Date and time texts (system_date.cpp).
int CmdGetDate(ScriptState* L);
int CmdGetTime(ScriptState* L);
int CmdGetWeekday(ScriptState* L);
int CmdGetDateNum(ScriptState* L);

// Requesters (system_requests.cpp).
int CmdSystemRequest(ScriptState* L);
int CmdFileRequest(ScriptState* L);
int CmdPathRequest(ScriptState* L);
int CmdStringRequest(ScriptState* L);

// Error control and debugging output (system_errors.cpp).
int CmdEnd(ScriptState* L);
int CmdGetErrorName(ScriptState* L);
int CmdError(ScriptState* L);
int CmdExitOnError(ScriptState* L);
int CmdGetLastError(ScriptState* L);
int CmdDebugOutput(ScriptState* L);
int CmdDebugPrint(ScriptState* L);

// Lists from key 0 (system_lists.cpp).
int CmdListItems(ScriptState* L);
int CmdInsertItem(ScriptState* L);
int CmdRemoveItem(ScriptState* L);
int CmdSort(ScriptState* L);
int CmdUnpack(ScriptState* L);

// Types, iteration, metatables and raw access (system_tables.cpp).
int CmdGetType(ScriptState* L);
int CmdIIf(ScriptState* L);
int CmdPairs(ScriptState* L);
int CmdNextItem(ScriptState* L);
int CmdIPairs(ScriptState* L);
int CmdGetMetaTable(ScriptState* L);
int CmdSetMetaTable(ScriptState* L);
int CmdRawGet(ScriptState* L);
int CmdRawSet(ScriptState* L);
int CmdRawEqual(ScriptState* L);

// The collector, memory, versions, the command line and catalogs
// (system_info.cpp).
int CmdCollectGarbage(ScriptState* L);
int CmdGCInfo(ScriptState* L);
int CmdGetMemoryInfo(ScriptState* L);
int CmdGetVersion(ScriptState* L);
int CmdGetCommandLine(ScriptState* L);
int CmdGetProgramInfo(ScriptState* L);
int CmdOpenCatalog(ScriptState* L);
int CmdCloseCatalog(ScriptState* L);
int CmdGetCatalogString(ScriptState* L);

}  // namespace kal
