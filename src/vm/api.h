// The virtual machine as the rest of the player sees it: creating and
// closing a machine, loading bytecode, calls, the line hook, the abort flag,
// the collector's settings, and the stack interface through which native
// code works with values.
//
// Stack indices: a positive index n is the n-th slot from the base of the
// running native call (1 is the first argument); -1 .. -9999 count down from
// the top; REGISTRY_INDEX is the registry, GLOBALS_INDEX the globals table,
// GLOBALS_INDEX - i upvalue i of the running native closure. Positive
// indices at or above the top, and upvalues beyond the closure's count,
// address "none" (type kTypeNone) for queries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

struct ScriptState;

inline constexpr int REGISTRY_INDEX = -10000;
inline constexpr int GLOBALS_INDEX = -10001;
inline constexpr int UpvalueIndex(int i) { return GLOBALS_INDEX - i; }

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
inline constexpr int ResultGosub = -1;
inline constexpr int ResultGosubRepeat = -2;

// --- machine -------------------------------------------------------------
ScriptState* OpenState();  // null when memory runs out
void CloseState(ScriptState* L);

// Returns the next block of bytecode and its size; null or size 0 ends it.
using ChunkReader = const char* (*)(ScriptState* L, void* data, size_t* size);
// Loads one bytecode stream; on success pushes the main closure and returns
// 0, otherwise pushes nothing and returns the error code (kErrUnexpectedEof to kErrBytecodeNumberFormat, kErrOutOfMemory).
ErrorCode LoadChunk(ScriptState* L, ChunkReader reader, void* data, const char* chunkName);

// The line hook runs before each new script line and when a loop jumps back;
// it gets the line number. Null removes it. The first event after
// installation only records where every script frame is.
using LineHookFn = void (*)(ScriptState* L, int line);
// When line events run. EveryLine: always. OnAttention: only while
// attention is raised or the call trace is on; in between the interpreter
// does no line bookkeeping at all, so a hook that only serves requests from
// other threads costs nothing while none is pending.
enum class LineEvents : uint8_t { EveryLine, OnAttention };
void SetLineHook(ScriptState* L, LineHookFn hook, LineEvents when = LineEvents::EveryLine);

// Attention: something needs the line hook soon. Any thread may raise it;
// the interpreter sees the raise before its next instruction and from then
// on runs line events (the hook at the next new line or jump back) until
// the script thread lowers it, which the hook does once it has served
// everything. A raise while raised changes nothing, so after lowering look
// for work once more and raise again if some came in meanwhile.
void RaiseAttention(ScriptState* L);
void LowerAttention(ScriptState* L);

// Runs the function below nargs arguments under a recovery point; 0 or the
// code that unwound it (or a code a native callee returned). On an error
// the function and its arguments are removed and nothing is pushed.
ErrorCode ProtectedCall(ScriptState* L, int nargs, int nresults);
// Unprotected call (errors unwind to the caller's protected call); returns
// the code a native callee reported (0 if none). nresults -1 keeps all.
ErrorCode CallFunction(ScriptState* L, int nargs, int nresults);

// Abort flag: once set every interpreter loop returns before its next
// instruction (the script run ends with 0).
void RequestAbort(ScriptState* L);
bool AbortIsRequested(ScriptState* L);

// Called when an error is raised outside any protected call; the program
// then ends with status 1.
using PanicFn = void (*)(ScriptState* L, ErrorCode code);
void SetPanicHandler(ScriptState* L, PanicFn fn);

// Records the position and command name of the error, then unwinds to the
// innermost protected call. Never returns.
[[noreturn]] void RaiseError(ScriptState* L, ErrorCode code);

// The GetLastError handler: calling it leaves Errors.lastCommandError unchanged.
void SetErrorQueryCommand(ScriptState* L, CommandFn fn);

// DebugOutput: nonzero prints every native call to standard output.
extern int TraceCalls;
// Sets TraceCalls; while the trace is on line events run on every line,
// whatever mode the hook was installed with.
void SetCallTrace(ScriptState* L, bool on);
// Index of the instruction after the latest CALL (label jumps).
extern int CurrentCallIndex;
// Distance a command's gosub request jumps (label index - CurrentCallIndex).
extern int GosubTarget;

// --- collector -------------------------------------------------------------
// threshold = kilobytes x 1024, then a collection when in use >= threshold.
void SetCollectionThreshold(ScriptState* L, uint32_t kilobytes);
uint32_t CollectionThresholdKB(ScriptState* L);
uint32_t BytesInUseKB(ScriptState* L);
uint64_t BytesInUse(ScriptState* L);
// Caps the machine's memory (0 = no cap); beyond it allocations raise kErrOutOfMemory.
void SetMemoryLimit(ScriptState* L, uint64_t bytes);

// --- stack -----------------------------------------------------------------
int GetTop(ScriptState* L);  // number of values in the running call (ArgCount)
// index >= 0: exactly index values (new slots nil); negative: drop down to it.
void SetTop(ScriptState* L, int index);
inline void Pop(ScriptState* L, int n) { SetTop(L, -n - 1); }
int TypeAt(ScriptState* L, int index);
void PushCopy(ScriptState* L, int index);
void InsertValue(ScriptState* L, int index);  // move the top value to index
void RemoveValue(ScriptState* L, int index);
// Room for n more values; false when the call would hold more than 2048.
bool EnsureStack(ScriptState* L, int n);

void PushNil(ScriptState* L);
void PushNumber(ScriptState* L, double n);
void PushString(ScriptState* L, const char* s);  // null pushes nil
void PushLString(ScriptState* L, const char* s, size_t len);
void PushLightPointer(ScriptState* L, void* p);
void PushNewTable(ScriptState* L);
// Pops upvalues values and pushes a native function holding them.
void PushCommand(ScriptState* L, CommandFn fn, int upvalues);

double ToNumberAt(ScriptState* L, int index);  // 0 when it does not convert
bool IsNumberAt(ScriptState* L, int index);    // a number, nil, or a numeric string
const char* ToStringAt(ScriptState* L, int index);  // converts in place; null if it cannot
size_t StringLengthAt(ScriptState* L, int index);
bool IsTruthyAt(ScriptState* L, int index);  // false only for nil and boolean false
void* ToPointerAt(ScriptState* L, int index);
bool RawEqualAt(ScriptState* L, int index1, int index2);
// Language equality (nil = 0 = "", __eq); may raise like the script's =.
bool EqualAt(ScriptState* L, int index1, int index2);

// Tables. The key (and value) are on top and popped.
void GetTable(ScriptState* L, int tableIndex);  // key replaced by table[key] (with __index)
void SetTable(ScriptState* L, int tableIndex);  // table[key] = value (with __newindex)
void RawGetAt(ScriptState* L, int tableIndex);
void RawSetAt(ScriptState* L, int tableIndex);
void RawGetIndex(ScriptState* L, int tableIndex, int n);  // pushes table[n]
void RawSetIndex(ScriptState* L, int tableIndex, int n);  // table[n] = top (popped)
// Pushes the metatable and returns true, or pushes nothing.
bool GetMetatableAt(ScriptState* L, int index);
// Pops a table or nil and makes it the metatable; false when the value
// cannot have one (nothing is changed then, the value is still popped).
bool SetMetatableAt(ScriptState* L, int index);
// Pops a key, pushes the next key and value (true), or nothing at the end.
bool NextEntry(ScriptState* L, int tableIndex);
// Replaces the top n values by their concatenation (n = 0 pushes "").
void ConcatValues(ScriptState* L, int n);
// Globals by name: push globals[name] / pop into globals[name].
void GetGlobal(ScriptState* L, const char* name);
void SetGlobal(ScriptState* L, const char* name);

// --- registry ----------------------------------------------------------------
void* RegistryGetPointer(ScriptState* L, const char* name);
const char* RegistryGetString(ScriptState* L, const char* name);  // null when absent
double RegistryGetNumber(ScriptState* L, const char* name);
void RegistrySetPointer(ScriptState* L, const char* name, void* p);
void RegistrySetString(ScriptState* L, const char* name, const char* s);
void RegistrySetNumber(ScriptState* L, const char* name, double n);

}  // namespace kal
