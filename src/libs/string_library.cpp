// The string library: its command table and open routine (it has no constants).
#include "commands/library_list.h"
#include "format/player_constants.h"
#include "libs/string_commands.h"

namespace kal {
namespace {

// Maps the script-visible string command names to their handlers and publishes them in one
// descriptor. The library needs no setup of its own, so the descriptor names the standard open
// routine directly. A handler can be called by scripts under a name only through an entry here,
// placed above the closing null pair.
constexpr CommandEntry kCommands[] = {
    {"StrLen", CmdStrLen},
    {"AddStr", CmdAddStr},
    {"LeftStr", CmdLeftStr},
    {"RightStr", CmdRightStr},
    {"MidStr", CmdMidStr},
    {"UnleftStr", CmdUnleftStr},
    {"UnrightStr", CmdUnrightStr},
    {"FindStr", CmdFindStr},
    {"ReplaceStr", CmdReplaceStr},
    {"LowerStr", CmdLowerStr},
    {"UpperStr", CmdUpperStr},
    {"Chr", CmdChr},
    {"Asc", CmdAsc},
    {"HexStr", CmdHexStr},
    {"BinStr", CmdBinStr},
    {"StrStr", CmdStrStr},
    {"Val", CmdVal},
    {"ToNumber", CmdToNumber},
    {"ToString", CmdToString},
    {"PadNum", CmdPadNum},
    {"SplitStr", CmdSplitStr},
    {"StrToArray", CmdStrToArray},
    {"TrimStr", CmdTrimStr},
    {nullptr, nullptr},
};

}  // namespace

extern const LibraryDescriptor kStringLibrary = {"string", OpenStandardLibrary, kCommands, kNoConstants};

}  // namespace kal
