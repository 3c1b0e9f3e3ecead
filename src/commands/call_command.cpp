/*
 * Runs a global command from native code and returns its error code. CallCommand picks one of two
 * routes. With a recovery point set, CallNamed runs directly and a raised error unwinds past this
 * code. Without one, CallCommandBody makes the same call under ProtectedCall, which turns a raised
 * error into a code.
 */
#include "commands/call_command.h"

#include <cctype>

#include "vm/state.h"

namespace kal {

namespace {

void PushArgument(ScriptState* L, const CommandArg& a) {
    switch (a.kind) {
        case CommandArg::Kind::Signed:
        case CommandArg::Kind::Unsigned:
            PushNumber(L, static_cast<double>(a.number));
            break;
        case CommandArg::Kind::Text:
            PushLString(L, a.text.data(), a.text.size());
            break;
        case CommandArg::Kind::Table:
            PushNewTable(L);
            for (const CommandField& f : a.fields) {
                PushLString(L, f.name.data(), f.name.size());
                if (f.isText)
                    PushLString(L, f.text.data(), f.text.size());
                else
                    PushNumber(L, f.number);
                // The table sits at -3, below the key and value just pushed.
                RawSetAt(L, -3);
            }
            break;
    }
}

struct CallData {
    const char* name;
    const std::vector<CommandArg>* args;
    ErrorCode code;
};

ErrorCode CallNamed(ScriptState* L, const char* name, const std::vector<CommandArg>& args) {
    std::string lower(name);
    // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    GetGlobal(L, lower.c_str());
    for (const CommandArg& a : args) PushArgument(L, a);
    return CallFunction(L, static_cast<int>(args.size()), 0);
}

// The protected form: the call's data arrives as a light pointer argument.
int CallCommandBody(ScriptState* L) {
    auto* d = static_cast<CallData*>(ToPointerAt(L, 1));
    d->code = CallNamed(L, d->name, *d->args);
    return 0;
}

}  // namespace

ErrorCode CallCommand(ScriptState* L, const char* name, const std::vector<CommandArg>& args) {
    // Lives on this frame, which outlasts the protected call, so the raw pointer handed to the
    // body stays valid.
    CallData data{name, &args, 0};
    int top = GetTop(L);
    if (L->recovery) {
        ErrorCode code = CallNamed(L, name, args);
        SetTop(L, top);
        return code;
    }
    PushCommand(L, CallCommandBody, 0);
    PushLightPointer(L, &data);
    ErrorCode raised = ProtectedCall(L, 1, 0);
    SetTop(L, top);
    // A raised error skips the assignment to data.code, which then still holds 0, so the raised
    // code takes precedence.
    return raised != 0 ? raised : data.code;
}

}  // namespace kal
