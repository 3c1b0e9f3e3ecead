// ToString: any value as text, through its metatable's __tostring when it
// has one. DebugPrint and Print reach it as the global "tostring".
#include <cstdio>

#include "commands/args.h"
#include "libs/string_commands.h"

namespace kal {

namespace {

// Pushes the __tostring field of the value's metatable and returns true,
// or pushes nothing.
bool PushToStringHandler(ScriptState* L, int index) {
    if (!GetMetatableAt(L, index)) return false;
    PushString(L, "__tostring");
    RawGetAt(L, -2);
    RemoveValue(L, -2);
    if (TypeAt(L, -1) != kTypeNil) return true;
    Pop(L, 1);
    return false;
}

int PushAddress(ScriptState* L, const char* kind, const void* p) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%s: %p", kind, p);
    PushLString(L, buf, static_cast<size_t>(n));
    return 1;
}

}  // namespace

int CmdToString(ScriptState* L) {
    CheckArgs(L, 1, 1);
    if (PushToStringHandler(L, 1)) {
        PushCopy(L, 1);
        ErrorCode code = CallFunction(L, 1, 1);
        return code ? code : 1;
    }
    switch (TypeAt(L, 1)) {
        case kTypeNil: PushString(L, "Nil"); return 1;
        case kTypeNumber:
        case kTypeString:
            PushCopy(L, 1);
            ToStringAt(L, -1);
            return 1;
        case kTypeBoolean: PushString(L, IsTruthyAt(L, 1) ? "true" : "false"); return 1;
        case kTypeTable: return PushAddress(L, "Table", ToPointerAt(L, 1));
        case kTypeFunction: return PushAddress(L, "Function", ToPointerAt(L, 1));
        case kTypeThread: return PushAddress(L, "Thread", ToPointerAt(L, 1));
        default: return PushAddress(L, "UserData", ToPointerAt(L, 1));
    }
}

}  // namespace kal
