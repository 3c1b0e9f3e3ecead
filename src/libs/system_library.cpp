// The system library: its command table and open routine (its constants
// are plain data in format/system_constants.cpp, shared with the compiler).
#include "commands/library_list.h"
#include "format/player_constants.h"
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

extern const LibraryDescriptor kSystemLibrary = {"system", OpenSystemLibrary, kCommands, kSystemConstants};

}  // namespace kal
