// The system library: its command table, constants and open routine.
#include "commands/library_list.h"
#include "libs/system_commands.h"
#include "runtime/release_stages.h"

namespace kal {
namespace {

constexpr CommandEntry kCommands[] = {
    {"Wait", CmdWait},
    {"StartTimer", CmdStartTimer},
    {"GetTimer", CmdGetTimer},
    {"PauseTimer", CmdPauseTimer},
    {"ResumeTimer", CmdResumeTimer},
    {"StopTimer", CmdStopTimer},
    {"WaitTimer", CmdWaitTimer},
    {"GetDate", CmdGetDate},
    {"GetTime", CmdGetTime},
    {"GetWeekday", CmdGetWeekday},
    {"GetDateNum", CmdGetDateNum},
    {"OpenCatalog", CmdOpenCatalog},
    {"CloseCatalog", CmdCloseCatalog},
    {"GetCatalogString", CmdGetCatalogString},
    {"SystemRequest", CmdSystemRequest},
    {"FileRequest", CmdFileRequest},
    {"PathRequest", CmdPathRequest},
    {"StringRequest", CmdStringRequest},
    {"GetMemoryInfo", CmdGetMemoryInfo},
    {"End", CmdEnd},
    {"GetErrorName", CmdGetErrorName},
    {"Error", CmdError},
    {"ExitOnError", CmdExitOnError},
    {"GetLastError", CmdGetLastError},
    {"DebugOutput", CmdDebugOutput},
    {"DebugPrint", CmdDebugPrint},
    {"DebugStr", CmdDebugPrint},
    {"DebugVal", CmdDebugPrint},
    {"GetType", CmdGetType},
    {"IIf", CmdIIf},
    {"ListItems", CmdListItems},
    {"InsertItem", CmdInsertItem},
    {"RemoveItem", CmdRemoveItem},
    {"Sort", CmdSort},
    {"Unpack", CmdUnpack},
    {"Pairs", CmdPairs},
    {"NextItem", CmdNextItem},
    {"IPairs", CmdIPairs},
    {"GetMetaTable", CmdGetMetaTable},
    {"SetMetaTable", CmdSetMetaTable},
    {"RawGet", CmdRawGet},
    {"RawSet", CmdRawSet},
    {"RawEqual", CmdRawEqual},
    {"CollectGarbage", CmdCollectGarbage},
    {"GCInfo", CmdGCInfo},
    {"GetVersion", CmdGetVersion},
    {"GetCommandLine", CmdGetCommandLine},
    {"GetProgramInfo", CmdGetProgramInfo},
    {nullptr, nullptr},
};

constexpr ConstantEntry kConstants[] = {
    {"SECONDS", nullptr, 0},
    {"MILLISECONDS", nullptr, 1},
    {"TICKS", nullptr, 2},
    {"DATEYEAR", nullptr, 0},
    {"DATEMONTH", nullptr, 1},
    {"DATEDAY", nullptr, 2},
    {"DATETIME", nullptr, 3},
    {"CHIPMEMORY", nullptr, 0},
    {"FASTMEMORY", nullptr, 1},
    {"NIL", nullptr, 0},
    {"NUMBER", nullptr, 2},
    {"STRING", nullptr, 3},
    {"TABLE", nullptr, 4},
    {"FUNCTION", nullptr, 5},
    {"LONG", nullptr, 1},
    {"INTEGER", nullptr, 1},
    {"FLOAT", nullptr, 1},
    {"WORD", nullptr, 6},
    {"SHORT", nullptr, 6},
    {"BYTE", nullptr, 7},
    {"REQ_NORMAL", nullptr, 0},
    {"REQ_MULTISELECT", nullptr, 1},
    {"REQ_SAVEMODE", nullptr, 2},
    {"PRGTYPE_SCRIPT", nullptr, 0},
    {"PRGTYPE_APPLET", nullptr, 1},
    {"PRGTYPE_PROGRAM", nullptr, 2},
    {nullptr, nullptr, 0},
};

ErrorCode OpenSystemLibrary(ScriptState* L, const LibraryDescriptor& library) {
    RegisterRelease(ReleaseStage::SystemTimers, FreeSystemTimers);
    // GetLastError reads the last command's code without clearing it.
    SetErrorQueryCommand(L, CmdGetLastError);
    ErrorCode code = OpenStandardLibrary(L, library);
    // A generic loop over a bare table steps with the global "next":
    // the same function as NextItem.
    PushString(L, "next");
    PushString(L, "nextitem");
    RawGetAt(L, GLOBALS_INDEX);
    RawSetAt(L, GLOBALS_INDEX);
    return code;
}

}  // namespace

extern const LibraryDescriptor kSystemLibrary = {"system", OpenSystemLibrary, kCommands, kConstants};

}  // namespace kal
