/*
 * Carries out script and native calls and recovers from errors raised inside them. CallValue
 * counts the nesting, has PrepareCall push a frame, then either runs Execute or picks up what the
 * native function left, and FinishCall delivers the results. ProtectedCallValue wraps this in a
 * recovery point and restores the saved state when a VmUnwind arrives. The value stack may move
 * during a call, so positions that must survive are kept as offsets. The last functions map a
 * frame's instruction to its source line, which RaiseError records before unwinding.
 */
#include "vm/calls.h"

#include <cstdio>
#include <new>

#include "vm/error_naming.h"
#include "runtime/error_state.h"
#include "vm/collector.h"
#include "vm/debug.h"
#include "vm/errors.h"
#include "vm/functions.h"
#include "vm/metamethods.h"
#include "vm/strings.h"
#include "vm/table.h"

namespace kal {

int TraceCalls = 0;
int CurrentCallIndex = 0;
int GosubTarget = 0;

namespace {

// A value that is not a function: its __call takes its place and the value
// becomes the first argument.
Value* ResolveCallable(ScriptState* L, Value* func) {
    const Value* tm = GetMetamethodOf(L, func, kEventCall);
    if (!tm || tm->tag != kTypeFunction) RaiseNamedError(L, func, kErrFunctionNotFound, "()");
    Value f = *tm;
    // CheckStack may move the stack, so func is carried across it as an offset.
    ptrdiff_t off = func - L->stack;
    CheckStack(L, 1);
    func = L->stack + off;
    // Opens a slot at func: obj a b becomes f obj a b, and the callee sees one argument more.
    for (Value* p = L->top; p > func; --p) *p = p[-1];
    ++L->top;
    *func = f;
    return func;
}

// Relies on PrepareCall having pushed the callee's frame and set L->base, so the name is the
// callee's and base up to top are its arguments.
void PrintTrace(ScriptState* L) {
    DebugRecord rec;
    rec.frameIndex = static_cast<int>(L->frame - L->frames);
    GetInfo(L, "n", &rec);
    std::printf("Now calling %s()", rec.name ? rec.name : "?");
    int n = static_cast<int>(L->top - L->base);
    if (n > 0) std::printf(" with arguments ");
    for (int i = 0; i < n; ++i) {
        const Value* v = L->base + i;
        switch (v->tag) {
            case kTypeNil: std::printf("#%d=(NIL) ", i + 1); break;
            case kTypeNumber: std::printf("#%d=(NUMBER)%g ", i + 1, v->n); break;
            case kTypeString: std::printf("#%d=(STRING)\"%s\" ", i + 1, AsString(*v)->bytes()); break;
            case kTypeTable: std::printf("#%d=(TABLE)%p ", i + 1, v->p); break;
            case kTypeFunction: std::printf("#%d=(FUNCPTR)%p ", i + 1, v->p); break;
            default: std::printf("#%d=(INTERNAL)%d ", i + 1, v->tag); break;
        }
    }
    std::printf("\n");
}

}  // namespace

// The two kinds return at different stages. For Script only the frame is ready, the caller must
// still run Execute, and nativeResult is untouched. For Native the function has already run and
// nativeResult holds its raw return value.
CallKind PrepareCall(ScriptState* L, Value* func, int* nativeResult) {
    if (func->tag != kTypeFunction) func = ResolveCallable(L, func);
    ptrdiff_t funcOff = func - L->stack;
    Closure* cl = AsClosure(*func);
    if (!cl->isNative) {
        Proto* p = static_cast<ScriptClosure*>(cl)->proto;
        CheckStack(L, p->registerCount + 1);
        func = L->stack + funcOff;
        Value* base = func + 1;
        if (p->varargFlag) {
            int nargs = static_cast<int>(L->top - base);
            while (nargs < p->parameterCount) {
                SetNil(L->top++);
                ++nargs;
            }
            // Surplus arguments move into a table that starts at 0 and takes the slot after the
            // parameters. With 2 parameters and 5 arguments, extra is 3, the table gets 0 to 2 and
            // n = 3, and top becomes base + 3. With 1 argument the second parameter is nil and n
            // is 0.
            int extra = nargs - p->parameterCount;
            Table* t = NewTable(L, 0, 1);
            Value* first = base + p->parameterCount;
            for (int i = 0; i < extra; ++i) *TableSetInt(L, t, i) = first[i];
            SetNumber(TableSetString(L, t, InternString(L, "n", 1)), extra);
            SetTable(first, t);
            L->top = first + 1;
        } else if (L->top > base + p->parameterCount) {
            // Surplus arguments are cut off; missing ones become nil in the fill loop further
            // down.
            L->top = base + p->parameterCount;
        }
        CallFrame* f = PushFrame(L);
        f->base = base;
        f->top = base + p->registerCount;
        f->state = kFrameSavedPc;
        f->savedPc = p->exec;
        f->currentPc = nullptr;
        f->tailCalls = 0;
        // Registers not covered by arguments are set to nil, or the script would see leftovers of
        // earlier calls: 2 arguments and 6 registers clear slots 2 to 5.
        L->base = base;
        while (L->top < f->top) SetNil(L->top++);
        L->top = f->top;
        return CallKind::Script;
    }
    CheckStack(L, MIN_NATIVE_STACK);
    func = L->stack + funcOff;
    CallFrame* f = PushFrame(L);
    f->base = func + 1;
    f->top = L->top + MIN_NATIVE_STACK;
    f->state = kFrameNative;
    f->savedPc = nullptr;
    f->currentPc = nullptr;
    f->tailCalls = 0;
    L->base = f->base;
    if (TraceCalls && !(L->signals & kSignalAbort)) PrintTrace(L);
    CommandFn fn = static_cast<NativeClosure*>(cl)->fn;
    // The query command is exempt because it has to read the code that the previous command left.
    if (fn != L->shared->errorQueryCommand) Errors.lastCommandError = 0;
    // A command whose own containers cannot grow fails like one that
    // returned the code: with its line and its name in the report.
    try {
        *nativeResult = fn(L);
    } catch (const std::bad_alloc&) {
        RaiseError(L, kErrOutOfMemory);
    }
    return CallKind::Native;
}

// Finds the first of r results. Zero, error codes and gosub requests give top, meaning no results.
// A command that claims 3 but holds 2 values gets base, so slots below its frame are never handed
// out.
Value* NativeResults(ScriptState* L, int r) {
    if (r <= 0 || r > 999) return L->top;
    int available = static_cast<int>(L->top - L->base);
    if (r > available) r = available;
    return L->top - r;
}

ErrorCode CallValue(ScriptState* L, Value* func, int wanted, bool commandRule) {
    ++L->nativeDepth;
    if (L->nativeDepth >= MAX_NATIVE_DEPTH) {
        // Only the call that exactly reaches the limit gets the full report. Deeper calls are let
        // through, leaving room for work done while that error is handled, until the hard limit
        // throws without recording a line or name.
        if (L->nativeDepth == MAX_NATIVE_DEPTH) RaiseError(L, kErrStackOverflow);
        if (L->nativeDepth >= kNativeDepthHardLimit) Throw(L, kErrStackOverflow);
    }
    ErrorCode code = 0;
    int r = 0;
    Value* first;
    if (PrepareCall(L, func, &r) == CallKind::Script) {
        first = Execute(L);
    } else {
        first = NativeResults(L, r);
        if (r >= kFirstErrorCode) {
            code = r;
            if (commandRule) OnCommandError(L, r);
        }
    }
    FinishCall(L, first, wanted);
    // Reached only on a normal return; after an unwind ProtectedCallValue puts the count back.
    --L->nativeDepth;
    CheckCollection(L);
    return code;
}

void CallValueChecked(ScriptState* L, Value* func, int wanted) { CallValue(L, func, wanted, true); }

ErrorCode ProtectedCallValue(ScriptState* L, int nargs, int wanted) {
    // Function and frame are saved as offsets because both arrays may be reallocated before an
    // error comes back.
    ptrdiff_t funcOff = (L->top - (nargs + 1)) - L->stack;
    ptrdiff_t frameIndex = L->frame - L->frames;
    uint16_t depth = L->nativeDepth;
    uint8_t hooks = L->hooksAllowed;
    RecoveryPoint rp{L->recovery, 0};
    L->recovery = &rp;
    ErrorCode code = 0;
    try {
        code = CallValue(L, L->stack + funcOff, wanted);
    } catch (const VmUnwind& e) {
        code = e.code;
        // Closures may still refer to slots from the function upwards, so these are closed before
        // top drops and the slots are reused.
        CloseUpvalues(L, L->stack + funcOff);
        L->frame = L->frames + frameIndex;
        L->base = L->frame->base;
        L->top = L->stack + funcOff;
        L->nativeDepth = depth;
        L->hooksAllowed = hooks;
        // A frame array that grew past its normal limit is cut back, but only if the frame being
        // returned to lies well inside the smaller size.
        if (L->frameCount > MAX_CALL_FRAMES && frameIndex + 1 < MAX_CALL_FRAMES - 1)
            ResizeFrames(L, MAX_CALL_FRAMES);
    }
    L->recovery = rp.previous;
    return code;
}

// For script frames only, since it reads the proto. The pointer stands one past the instruction in
// progress, so exec + 5 means index 4. A frame that has not started gives -1, which is raised to
// 0.
int CurrentInstructionIndex(const CallFrame* f) {
    const DecodedInstruction* pc = (f->state & kFrameActive) ? f->currentPc : f->savedPc;
    const Proto* p = FrameClosure(f)->proto;
    int index = static_cast<int>(pc - p->exec) - 1;
    if (index >= p->codeCount) index = p->codeCount - 1;
    return index < 0 ? 0 : index;
}

int LineOfInstruction(const Proto* p, int index) {
    if (p->lineInfoCount == 0 || index < 0 || index >= p->lineInfoCount) return 0;
    return p->lineInfo[index];
}

int CurrentLineOf(const CallFrame* f) {
    if (!IsScriptFrame(f)) return -1;
    return LineOfInstruction(FrameClosure(f)->proto, CurrentInstructionIndex(f));
}

[[noreturn]] void RaiseError(ScriptState* L, ErrorCode code) {
    // Must come before Throw, because recovery resets L->frame to the protected caller's frame and
    // the failing position is lost.
    Errors.currentLine = CurrentLineOf(L->frame);
    NameCurrentCommand(L);
    Throw(L, code);
}

}  // namespace kal
