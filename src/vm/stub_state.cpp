// Placeholder machine used until the interpreter lands: it keeps registry
// texts and pointers so that the driver's start-up and shutdown order can
// run, and refuses every bytecode stream.
#include <map>
#include <string>

#include "vm/api.h"

namespace kal {

// The registry functions share these three maps, keyed by name. top is only a count: pushes and
// pops move it, but no values are stored behind it.
struct ScriptState {
    std::map<std::string, std::string> texts;
    std::map<std::string, void*> pointers;
    std::map<std::string, double> numbers;
    int top = 0;
    bool abort = false;
};

ScriptState* OpenState() { return new ScriptState(); }
void CloseState(ScriptState* L) { delete L; }
ErrorCode LoadChunk(ScriptState*, ChunkReader, void*, const char*) { return kErrBadBytecode; }
void SetLineHook(ScriptState*, LineHookFn) {}
// Both calls report 0 without running anything and leave top where it was.
ErrorCode ProtectedCall(ScriptState*, int, int) { return 0; }
ErrorCode CallFunction(ScriptState*, int, int) { return 0; }
void RequestAbort(ScriptState* L) { L->abort = true; }
bool AbortIsRequested(ScriptState* L) { return L->abort; }
int GetTop(ScriptState* L) { return L->top; }
// A negative index counts from the top: with top 5, -1 keeps 5 and -2 gives 5 - 2 + 1 = 4.
void SetTop(ScriptState* L, int index) { L->top = index >= 0 ? index : L->top + index + 1; }
int TypeAt(ScriptState*, int) { return kTypeNone; }
void PushNil(ScriptState* L) { ++L->top; }
void PushNumber(ScriptState* L, double) { ++L->top; }
void PushString(ScriptState* L, const char*) { ++L->top; }
void PushLString(ScriptState* L, const char*, size_t) { ++L->top; }
void PushLightPointer(ScriptState* L, void*) { ++L->top; }
void PushCopy(ScriptState* L, int) { ++L->top; }
void PushNewTable(ScriptState* L) { ++L->top; }
// The upvalues are taken off and one command is put on: top 5 with 2 upvalues becomes 4.
void PushCommand(ScriptState* L, CommandFn, int upvalues) { L->top += 1 - upvalues; }
double ToNumberAt(ScriptState*, int) { return 0; }
const char* ToStringAt(ScriptState*, int) { return nullptr; }
size_t StringLengthAt(ScriptState*, int) { return 0; }
void* ToPointerAt(ScriptState*, int) { return nullptr; }
void RawGetAt(ScriptState*, int) {}
void RawSetAt(ScriptState* L, int) { L->top -= 2; }
void RawGetIndex(ScriptState* L, int, int) { ++L->top; }
void RawSetIndex(ScriptState* L, int, int) { --L->top; }
void* RegistryGetPointer(ScriptState* L, const char* name) {
    // A lookup with operator[] would insert an entry for a missing name, so find is used.
    auto it = L->pointers.find(name);
    return it == L->pointers.end() ? nullptr : it->second;
}
const char* RegistryGetString(ScriptState* L, const char* name) {
    auto it = L->texts.find(name);
    // The pointer belongs to the stored string and holds until that text is set again or the state
    // is closed.
    return it == L->texts.end() ? nullptr : it->second.c_str();
}
double RegistryGetNumber(ScriptState* L, const char* name) {
    auto it = L->numbers.find(name);
    return it == L->numbers.end() ? 0 : it->second;
}
void RegistrySetPointer(ScriptState* L, const char* name, void* p) { L->pointers[name] = p; }
// A std::string must not be assigned from a null pointer, so null is replaced first.
void RegistrySetString(ScriptState* L, const char* name, const char* s) { L->texts[name] = s ? s : ""; }

}  // namespace kal
