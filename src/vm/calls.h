// Calling functions: preparing and finishing a call frame, the native
// nesting limits, and the protected call.
#pragma once

#include "vm/api.h"  // TraceCalls, CurrentCallIndex, GosubTarget
#include "vm/state.h"

namespace kal {

enum class CallKind { Script, Native };

// Sets up the call of the value at func with the arguments up to the top.
// Script: a new frame is pushed and ready for the interpreter. Native: the
// handler ran with its frame still pushed; *nativeResult is its result.
CallKind PrepareCall(ScriptState* L, Value* func, int* nativeResult);
// Where a native handler's results start (clamped to its frame), given r.
Value* NativeResults(ScriptState* L, int r);
// Pops the frame and moves at most wanted results (-1: all) to its function slot.
inline void FinishCall(ScriptState* L, Value* first, int wanted) {
    CallFrame* f = L->frame--;
    Value* res = f->base - 1;
    L->base = L->frame->base;
    while (wanted != 0 && first < L->top) {
        *res++ = *first++;
        --wanted;
    }
    while (wanted-- > 0) SetNil(res++);
    L->top = res;
}
// Calls the value at func; returns the code a native callee reported.
// commandRule: such a code first goes through OnCommandError while the
// callee's frame still names it (unwinding, or returning with no results).
ErrorCode CallValue(ScriptState* L, Value* func, int wanted, bool commandRule = false);
// CallValue, then the command error rule for a code a native callee returned.
void CallValueChecked(ScriptState* L, Value* func, int wanted);
// The interpreter: runs the frame on top until it returns; gives the first result.
Value* Execute(ScriptState* L);

// Runs CallValue under a recovery point (function below nargs arguments).
ErrorCode ProtectedCallValue(ScriptState* L, int nargs, int wanted);

// Frame helpers for the debug interface and error positions.
inline bool IsScriptFrame(const CallFrame* f) { return !(f->state & kFrameNative); }
inline ScriptClosure* FrameClosure(const CallFrame* f) { return AsScriptClosure(f->base[-1]); }
int CurrentInstructionIndex(const CallFrame* f);
int LineOfInstruction(const Proto* p, int index);
int CurrentLineOf(const CallFrame* f);

}  // namespace kal
