// The string library: its command table, constants and open routine.
#include "commands/library_list.h"
#include "libs/string_commands.h"

namespace kal {
namespace {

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

constexpr ConstantEntry kConstants[] = {
    {nullptr, nullptr, 0},
};

}  // namespace

extern const LibraryDescriptor kStringLibrary = {"string", OpenStandardLibrary, kCommands, kConstants};

}  // namespace kal
