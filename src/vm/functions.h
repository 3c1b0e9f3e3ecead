// Prototypes, closures and upvalue cells.
#pragma once

#include "vm/state.h"

namespace kal {

Proto* NewProto(ScriptState* L);
void FreeProto(ScriptState* L, Proto* p);
ScriptClosure* NewScriptClosure(ScriptState* L, int upvalueCount, const Value* globals);
NativeClosure* NewNativeClosure(ScriptState* L, CommandFn fn, int upvalueCount);
void FreeClosure(ScriptState* L, Closure* c);
// The open cell of a stack slot, created when absent.
UpvalueCell* FindUpvalue(ScriptState* L, Value* slot);
// Closes every open cell at level and above.
void CloseUpvalues(ScriptState* L, Value* level);
void FreeUpvalue(ScriptState* L, UpvalueCell* u);

}  // namespace kal
