// Single bytes and case: LowerStr, UpperStr, Chr, Asc, StrToArray.
#include <cctype>

#include "commands/args.h"
#include "libs/string_commands.h"
#include "libs/string_scratch.h"
#include "vm/convert.h"

namespace kal {

namespace {

// Works on strings as counted bytes: it changes case, converts between a character and its code,
// and spreads a string into a table. Case conversion builds its result in a scratch buffer of the
// same length and pushes it once; embedded zero bytes are kept because the length is carried
// along.
int ConvertCase(ScriptState* L, int (*convert)(int)) {
    CheckArgs(L, 1, 1);
    size_t length = 0;
    const char* s = CheckString(L, 1, &length);
    ScratchBytes out;
    if (!out.Allocate(length)) return kErrOutOfMemory;
    // The C case functions accept only unsigned char values or EOF, so a negative char must be
    // converted first.
    for (size_t i = 0; i < length; ++i) out.data()[i] = static_cast<char>(convert(static_cast<unsigned char>(s[i])));
    PushLString(L, out.data(), length);
    return 1;
}

}  // namespace

int CmdLowerStr(ScriptState* L) { return ConvertCase(L, [](int c) { return std::tolower(c); }); }
int CmdUpperStr(ScriptState* L) { return ConvertCase(L, [](int c) { return std::toupper(c); }); }

int CmdChr(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int32_t code = TruncToInt32(CheckNumber(L, 1));
    if (code < 0 || code > 255) return kErrWrongUsage;
    char c = static_cast<char>(code);
    // Code 0 gives the empty string, not a zero byte; CmdAsc turns the empty string back into 0.
    PushLString(L, &c, code == 0 ? 0 : 1);
    return 1;
}

int CmdAsc(ScriptState* L) {
    CheckArgs(L, 1, 1);
    size_t length = 0;
    const char* s = CheckString(L, 1, &length);
    PushNumber(L, length ? static_cast<unsigned char>(s[0]) : 0);
    return 1;
}

int CmdStrToArray(ScriptState* L) {
    CheckArgs(L, 1, 1);
    size_t length = 0;
    const char* s = CheckString(L, 1, &length);
    if (length >= static_cast<size_t>(INT32_MAX)) return kErrOutOfMemory;
    PushNewTable(L);
    int table = GetTop(L);
    int n = static_cast<int>(length);
    for (int i = 0; i < n; ++i) {
        PushNumber(L, static_cast<unsigned char>(s[i]));
        RawSetIndex(L, table, i);
    }
    // A zero follows the last byte: "AB" becomes 65, 66, 0 at indexes 0 to 2.
    PushNumber(L, 0);
    RawSetIndex(L, table, n);
    return 1;
}

}  // namespace kal
