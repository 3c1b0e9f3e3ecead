// The virtual machine as the rest of the player sees it: creating and
// closing a machine, loading bytecode, the protected call, the line hook,
// and the stack interface through which native code works with values.
//
// Stack indices: a positive index n is the n-th slot from the base of the
// running native call (1 is the first argument); -1 .. -9999 count down from
// the top; REGISTRY_INDEX is the registry, GLOBALS_INDEX the globals table,
// GLOBALS_INDEX - i upvalue i of the running native closure.
#pragma once

#include <cstddef>

#include "runtime/error_codes.h"

namespace kal {

struct ScriptState;

inline constexpr int REGISTRY_INDEX = -10000;
inline constexpr int GLOBALS_INDEX = -10001;

// Type tags as ArgType/TypeAt report them.
enum : int {
    kTypeNone = -1,
    kTypeNil = 0,
    kTypeBoolean = 1,
    kTypeLightUserdata = 2,
    kTypeNumber = 3,
    kTypeString = 4,
    kTypeTable = 5,
    kTypeFunction = 6,
    kTypeUserdata = 7,
    kTypeThread = 8,
};

// A native command: arguments are stack positions 1..ArgCount. Returns the
// number of results pushed (0..999), an error code (>= 1000) or a gosub
// request (-1, -2).
using CommandFn = int (*)(ScriptState* L);

// --- machine -------------------------------------------------------------
ScriptState* OpenState();              // null when memory runs out
void CloseState(ScriptState* L);

// Returns the next block of bytecode and its size; null or size 0 ends it.
using ChunkReader = const char* (*)(ScriptState* L, void* data, size_t* size);
// Loads one bytecode stream; on success pushes the main closure, returns 0.
ErrorCode LoadChunk(ScriptState* L, ChunkReader reader, void* data, const char* chunkName);

using LineHookFn = void (*)(ScriptState* L, int line);
void SetLineHook(ScriptState* L, LineHookFn hook);  // null removes it

// Runs the function below nargs arguments under a recovery point; 0 or the
// code that unwound it.
ErrorCode ProtectedCall(ScriptState* L, int nargs, int nresults);
// Unprotected call; returns the code a native callee reported (0 if none).
ErrorCode CallFunction(ScriptState* L, int nargs, int nresults);

// Abort flag: once set every interpreter loop returns before its next instruction.
void RequestAbort(ScriptState* L);
bool AbortIsRequested(ScriptState* L);

// --- stack -----------------------------------------------------------------
int GetTop(ScriptState* L);
void SetTop(ScriptState* L, int index);
int TypeAt(ScriptState* L, int index);
void PushNil(ScriptState* L);
void PushNumber(ScriptState* L, double n);
void PushString(ScriptState* L, const char* s);  // null pushes nil
void PushLString(ScriptState* L, const char* s, size_t len);
void PushLightPointer(ScriptState* L, void* p);
void PushCopy(ScriptState* L, int index);
void PushNewTable(ScriptState* L);
void PushCommand(ScriptState* L, CommandFn fn, int upvalues);
double ToNumberAt(ScriptState* L, int index);
const char* ToStringAt(ScriptState* L, int index);  // converts in place; null if it cannot
size_t StringLengthAt(ScriptState* L, int index);
void* ToPointerAt(ScriptState* L, int index);
// Raw table access: key (and value) on top, popped.
void RawGetAt(ScriptState* L, int tableIndex);
void RawSetAt(ScriptState* L, int tableIndex);
void RawGetIndex(ScriptState* L, int tableIndex, int n);
void RawSetIndex(ScriptState* L, int tableIndex, int n);

// --- registry ----------------------------------------------------------------
void* RegistryGetPointer(ScriptState* L, const char* name);
const char* RegistryGetString(ScriptState* L, const char* name);  // null when absent
double RegistryGetNumber(ScriptState* L, const char* name);
void RegistrySetPointer(ScriptState* L, const char* name, void* p);
void RegistrySetString(ScriptState* L, const char* name, const char* s);

}  // namespace kal
