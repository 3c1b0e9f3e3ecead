// The native interface: calls, the abort flag, the collector's settings
// and the registry.
#include "vm/api.h"
#include "vm/api_access.h"
#include "vm/calls.h"
#include "vm/collector.h"
#include "vm/convert.h"
#include "vm/strings.h"
#include "vm/table.h"

namespace kal {

// Needs the function and its nargs arguments in the running call: with 3 values there, nargs may
// be at most 2. A bad count returns before anything runs and leaves the stack as it was.
// CheckStack comes before the recovery point is set, so an error from it would go to the caller's
// recovery point.
ErrorCode ProtectedCall(ScriptState* L, int nargs, int nresults) {
    if (nargs < 0 || nargs + 1 > GetTop(L)) return kErrWrongArguments;
    if (nresults > 0) CheckStack(L, nresults);  // room for the results the caller asked for
    return ProtectedCallValue(L, nargs, nresults);
}

ErrorCode CallFunction(ScriptState* L, int nargs, int nresults) {
    if (nargs < 0 || nargs + 1 > GetTop(L)) return kErrWrongArguments;
    if (nresults > 0) CheckStack(L, nresults);
    // The function's address is worked out after CheckStack, which may move the stack; with nargs
    // 2 it is the third value from the top.
    return CallValue(L, L->top - (nargs + 1), nresults);
}

void RequestAbort(ScriptState* L) { SetSignal(L, kSignalAbort, true); }
bool AbortIsRequested(ScriptState* L) { return (L->signals & kSignalAbort) != 0; }
void SetPanicHandler(ScriptState* L, PanicFn fn) { L->shared->panic = fn; }
void SetErrorQueryCommand(ScriptState* L, CommandFn fn) { L->shared->errorQueryCommand = fn; }

uint64_t BytesInUse(ScriptState* L) { return L->shared->bytesInUse; }
void SetMemoryLimit(ScriptState* L, uint64_t bytes) { L->shared->memoryLimit = bytes; }

namespace {

// Callers read the tag without a null check, so an absent name must still yield a readable value.
const Value* RegistryEntry(ScriptState* L, const char* name) {
    return TableGetString(AsTable(L->shared->registry), InternCString(L, name));
}

void RegistryStore(ScriptState* L, const char* name, const Value& v) {
    *TableSetString(L, AsTable(L->shared->registry), InternCString(L, name)) = v;
}

}  // namespace

void* RegistryGetPointer(ScriptState* L, const char* name) {
    const Value* v = RegistryEntry(L, name);
    return v->tag == kTypeLightUserdata ? v->p : nullptr;
}

// The result points into the string object itself, so it is good only while that string stays
// alive.
const char* RegistryGetString(ScriptState* L, const char* name) {
    const Value* v = RegistryEntry(L, name);
    return v->tag == kTypeString ? AsString(*v)->bytes() : nullptr;
}

// Goes through ToNumber instead of testing the tag, so a numeric string stored here reads as a
// number too.
double RegistryGetNumber(ScriptState* L, const char* name) {
    double n;
    return ToNumber(RegistryEntry(L, name), &n) ? n : 0;
}

void RegistrySetPointer(ScriptState* L, const char* name, void* p) {
    Value v;
    SetLight(&v, p);
    RegistryStore(L, name, v);
}

// A null s stores nil, after which RegistryGetString returns null for the name.
void RegistrySetString(ScriptState* L, const char* name, const char* s) {
    Value v;
    if (s)
        SetString(&v, InternCString(L, s));
    else
        SetNil(&v);
    RegistryStore(L, name, v);
}

void RegistrySetNumber(ScriptState* L, const char* name, double n) { RegistryStore(L, name, NumberValue(n)); }

}  // namespace kal
