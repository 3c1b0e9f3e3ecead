/*
 * Decides when a script has reached a new line and calls the line hook for it. TraceLine compares
 * the coming instruction with the frame's savedPc, the last position recorded, and CallLineHook
 * runs the hook with the stack state put back afterwards. Setting a hook clears hooksInitialised,
 * so the first event only brings the recorded positions up to date.
 */
#include "vm/hook.h"

#include "vm/calls.h"

namespace kal {

namespace {

void CallLineHook(ScriptState* L, int line) {
    if (!L->hook || !L->hooksAllowed) return;
    // Kept as offsets, because the stack may move before they are restored.
    ptrdiff_t top = L->top - L->stack;
    ptrdiff_t frameTop = L->frame->top - L->stack;
    CheckStack(L, MIN_NATIVE_STACK);
    L->frame->top = L->top + MIN_NATIVE_STACK;
    // Keeps the hook from being called again for script lines it runs itself.
    L->hooksAllowed = 0;
    L->hook(L, line);
    L->hooksAllowed = 1;
    L->frame->top = L->stack + frameTop;
    L->top = L->stack + top;
}

}  // namespace

void SetLineHook(ScriptState* L, LineHookFn hook, LineEvents when) {
    L->hook = hook;
    L->hooksInitialised = 0;
    SetSignal(L, kSignalEveryLine, hook && when == LineEvents::EveryLine);
}

void SetCallTrace(ScriptState* L, bool on) {
    TraceCalls = on ? 1 : 0;
    SetSignal(L, kSignalTrace, on);
}

void TraceLine(ScriptState* L, const DecodedInstruction* pc) {
    CallFrame* f = L->frame;
    const Proto* p = FrameClosure(f)->proto;
    int index = static_cast<int>(pc - p->exec) - 1;
    int line = LineOfInstruction(p, index);
    if (!L->hooksInitialised) {
        for (CallFrame* c = L->frame; c > L->frames; --c) {
            if (IsScriptFrame(c) && (c->state & kFrameActive)) {
                c->savedPc = c->currentPc;
                c->state |= kFrameSavedPc;
            }
        }
        L->hooksInitialised = 1;
        UpdateDispatch(L);  // a hook on attention goes quiet until the next raise
        return;
    }
    // On entry to a function this makes the next test true, so its first line is reported.
    if (index == 0) f->savedPc = pc;
    // A position at or before the last one means a jump back, which is reported even within the
    // same line.
    if (pc <= f->savedPc || line != LineOfInstruction(p, static_cast<int>(f->savedPc - p->exec) - 1)) {
        CallLineHook(L, line);
        f = L->frame;
    }
    f->savedPc = pc;
}

}  // namespace kal
