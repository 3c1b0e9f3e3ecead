// Ending the script, error control and debugging output.
#include <cstdio>

#include "commands/args.h"
#include "libs/system_commands.h"
#include "runtime/attributes.h"
#include "runtime/error_report.h"
#include "runtime/error_state.h"
#include "vm/convert.h"

namespace kal {

int CmdEnd(ScriptState* L) {
    CheckArgs(L, 0, 0);
    RequestAbort(L);
    return 0;
}

int CmdGetErrorName(ScriptState* L) {
    CheckArgs(L, 1, 1);
    ErrorCode code = TruncToInt32(CheckNumber(L, 1));
    char text[kErrorArgTextSize + 256];
    FormatErrorText(code, text, sizeof text);
    PushString(L, text);
    return 1;
}

int CmdError(ScriptState* L) {
    CheckArgs(L, 1, 1);
    SetErrorArgText(CheckString(L, 1));
    return kErrScriptMessage;
}

int CmdExitOnError(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int flag = CheckNumber(L, 1) != 0 ? 1 : 0;
    SetAttributes(L, {{kAttrErrorTrapping, flag}});
    return 0;
}

int CmdGetLastError(ScriptState* L) {
    CheckArgs(L, 0, 0);
    PushNumber(L, Errors.lastCommandError);
    return 1;
}

int CmdDebugOutput(ScriptState* L) {
    CheckArgs(L, 1, 1);
    SetCallTrace(L, CheckNumber(L, 1) != 0);
    return 0;
}

// Each argument through the global "tostring", written as it is (a '%' is
// printed, not interpreted), separated by one space, ended by a line feed.
int CmdDebugPrint(ScriptState* L) {
    CheckArgs(L, 1, 0);
    int n = ArgCount(L);
    for (int i = 1; i <= n; ++i) {
        GetGlobal(L, "tostring");
        PushCopy(L, i);
        ErrorCode code = CallFunction(L, 1, 1);
        if (code) return code;
        size_t length = 0;
        const char* text = ToStringAt(L, -1);
        if (text) length = StringLengthAt(L, -1);
        if (i > 1) std::fputc(' ', stdout);
        if (text) std::fwrite(text, 1, length, stdout);
        Pop(L, 1);
    }
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return 0;
}

}  // namespace kal
