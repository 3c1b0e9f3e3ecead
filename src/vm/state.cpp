// Creating and closing a machine, the allocator, stack and frame growth.
#include "vm/state.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "vm/collector.h"
#include "vm/errors.h"
#include "vm/functions.h"
#include "vm/metamethods.h"
#include "vm/strings.h"
#include "vm/table.h"

namespace kal {

namespace {

// Out of memory is reported like every other error, with the line and the
// command it arose in, once the machine runs code.
[[noreturn]] void RaiseOutOfMemory(ScriptState* L) {
    // While BuildState allocates the stack and the first frames, L->frames is still null, so a
    // failure there goes straight to Throw.
    if (L->frames && L->frame) RaiseError(L, kErrOutOfMemory);
    Throw(L, kErrOutOfMemory);
}

}  // namespace

// oldSize must be the size the block was allocated with, because bytesInUse is kept by subtracting
// it and adding newSize. Size 0 frees the block and returns null. A failure leaves the old block
// and the count unchanged, so the caller's pointer still holds after the unwind.
void* ReallocMemory(ScriptState* L, void* block, size_t oldSize, size_t newSize) {
    SharedState* g = L->shared;
    if (newSize == 0) {
        if (block) std::free(block);
        if (g) g->bytesInUse -= oldSize;
        return nullptr;
    }
    if (newSize >= 4294967293u) {
        if (!g) return nullptr;
        RaiseOutOfMemory(L);
    }
    // With 1000 bytes in use and a limit of 1100, growing a block from 100 to 300 gives 1000 - 100
    // + 300 = 1200 and raises.
    if (g && g->memoryLimit && g->bytesInUse - oldSize + newSize > g->memoryLimit) RaiseOutOfMemory(L);
    // A new block straight from malloc: realloc of null does the same work
    // by a longer way.
    void* p = block ? std::realloc(block, newSize) : std::malloc(newSize);
    if (!p) {
        if (!g) return nullptr;
        RaiseOutOfMemory(L);
    }
    if (g) g->bytesInUse = g->bytesInUse - oldSize + newSize;
    return p;
}

// Only the header is filled in. The object is on the list at once, so a caller must give its other
// fields usable values before it allocates again, as NewTable does.
GcObject* NewObject(ScriptState* L, size_t size, uint8_t type) {
    GcObject* o = static_cast<GcObject*>(ReallocMemory(L, nullptr, 0, size));
    o->type = type;
    o->mark = 0;
    o->next = L->shared->objects;
    L->shared->objects = o;
    return o;
}

// Moves the stack and rebuilds the pointers into it from their offsets: top, base, the open
// upvalues and the frames up to the current one. Value pointers that a caller holds itself are not
// adjusted and must be fetched again.
void ResizeStack(ScriptState* L, int newSize) {
    Value* old = L->stack;
    Value* fresh = static_cast<Value*>(
        ReallocMemory(L, L->stack, sizeof(Value) * L->stackSize, sizeof(Value) * static_cast<size_t>(newSize)));
    for (int i = L->stackSize; i < newSize; ++i) SetNil(&fresh[i]);
    L->stack = fresh;
    L->stackSize = newSize;
    L->stackLast = fresh + newSize - 1 - EXTRA_STACK;
    auto rebase = [&](Value* p) { return fresh + (p - old); };
    L->top = rebase(L->top);
    L->base = rebase(L->base);
    for (UpvalueCell* u = L->openUpvalues; u; u = static_cast<UpvalueCell*>(u->next))
        u->location = rebase(u->location);
    if (L->frames) {
        for (CallFrame* f = L->frames; f <= L->frame; ++f) {
            f->base = rebase(f->base);
            f->top = rebase(f->top);
        }
    }
}

void GrowStack(ScriptState* L, int n) {
    // Doubling adds stackSize slots, which covers n when n is no larger: 45 slots and n = 20 give
    // 90. For n = 100 the size becomes 45 + 100 + 5 = 150.
    if (n <= L->stackSize)
        ResizeStack(L, 2 * L->stackSize);
    else
        ResizeStack(L, L->stackSize + n + EXTRA_STACK);
}

void ResizeFrames(ScriptState* L, int newSize) {
    ptrdiff_t current = L->frame - L->frames;
    L->frames = static_cast<CallFrame*>(ReallocMemory(L, L->frames, sizeof(CallFrame) * L->frameCount,
                                                      sizeof(CallFrame) * static_cast<size_t>(newSize)));
    L->frameCount = static_cast<uint16_t>(newSize);
    L->frame = L->frames + current;
    L->frameEnd = L->frames + newSize - 1;
}

CallFrame* PushFrame(ScriptState* L) {
    if (L->frame == L->frameEnd) {
        // Capacities double from 8, so a full array of 4096 still grows to 8192 and then raises
        // below, with spare frames in place for that error. If those run out too, this line
        // unwinds without growing.
        if (L->frameCount > MAX_CALL_FRAMES) Throw(L, kErrStackOverflow);
        ResizeFrames(L, 2 * L->frameCount);
        if (L->frameCount > MAX_CALL_FRAMES) RaiseError(L, kErrStackOverflow);
    }
    return ++L->frame;
}

namespace {

void DefaultPanic(ScriptState*, ErrorCode code) {
    std::fprintf(stderr, "Unprotected error in the virtual machine (code %d)\n", static_cast<int>(code));
}

// Runs under OpenState's recovery point, since its allocations may throw. The string table gets
// its buckets before InitEventNames because InternString indexes them without a check for an empty
// table. The threshold comes last so that it counts everything built here.
void BuildState(ScriptState* L) {
    SharedState* g = L->shared;
    L->stack = AllocArray<Value>(L, kBasicStackSize + EXTRA_STACK);
    L->stackSize = kBasicStackSize + EXTRA_STACK;
    L->stackLast = L->stack + L->stackSize - 1 - EXTRA_STACK;
    for (int i = 0; i < L->stackSize; ++i) SetNil(&L->stack[i]);
    ResizeFrames(L, kBasicFrameCount);
    L->frame = L->frames;
    L->frame->state = kFrameNative;
    SetNil(L->stack);
    L->base = L->frame->base = L->stack + 1;
    L->top = L->base;
    L->frame->top = L->base + MIN_NATIVE_STACK;
    L->frame->savedPc = nullptr;
    L->frame->currentPc = nullptr;
    L->frame->tailCalls = 0;
    Table* meta = NewTable(L, 0, 0);
    SetTable(&g->defaultMetatable, meta);
    // This table was created while defaultMetatable was still nil, so its link has to be set by
    // hand.
    meta->metatable = meta;
    SetTable(&L->globals, NewTable(L, 0, 4));
    SetTable(&g->registry, NewTable(L, 4, 4));
    ResizeStringTable(L, 32);
    InitEventNames(L);
    g->threshold = 4 * g->bytesInUse;
}

}  // namespace

ScriptState* OpenState() {
    ScriptState* L = static_cast<ScriptState*>(std::calloc(1, sizeof(ScriptState)));
    if (!L) return nullptr;
    L->type = kTypeThread;
    L->hooksAllowed = 1;
    L->handlers = static_cast<void**>(std::calloc(kDecodedOpCount, sizeof(void*)));
    SharedState* g = static_cast<SharedState*>(std::calloc(1, sizeof(SharedState)));
    if (!g || !L->handlers) {
        std::free(g);
        std::free(L->handlers);
        std::free(L);
        return nullptr;
    }
    UpdateDispatch(L);
    L->shared = g;
    g->bytesInUse = sizeof(ScriptState) + sizeof(SharedState);
    g->threshold = 0;
    g->panic = DefaultPanic;
    g->mainThread = L;
    SetNil(&g->registry);
    SetNil(&g->defaultMetatable);
    SetNil(&g->dummyNode.key);
    SetNil(&g->dummyNode.value);
    SetNil(&L->globals);
    // The recovery point lives in this call's own stack frame, so both ways out reset L->recovery
    // before returning.
    RecoveryPoint rp{nullptr, 0};
    L->recovery = &rp;
    try {
        BuildState(L);
    } catch (const VmUnwind&) {
        L->recovery = nullptr;
        CloseState(L);
        return nullptr;
    }
    L->recovery = nullptr;
    return L;
}

void CloseState(ScriptState* L) {
    if (!L) return;
    SharedState* g = L->shared;
    g->memoryLimit = 0;
    // The stack must still exist while open upvalues are closed, and the shared record must
    // outlive the last ReallocMemory call, which updates bytesInUse.
    CloseUpvalues(L, L->stack);
    FreeAllObjects(L);
    FreeArray(L, g->strings.buckets, g->strings.size);
    ReallocMemory(L, g->scratch, g->scratchSize, 0);
    FreeArray(L, L->stack, static_cast<size_t>(L->stackSize));
    FreeArray(L, L->frames, L->frameCount);
    std::free(g);
    std::free(L->handlers);
    std::free(L);
}

void SetSignal(ScriptState* L, uint32_t bits, bool on) {
    if (on)
        L->signals |= bits;
    else
        L->signals &= ~bits;
    UpdateDispatch(L);
}

namespace {

// Every store is sequentially consistent: a raise (attention, then the
// entries) and the script thread's refill (the entries, then a look at
// attention) cannot interleave so that plain entries outlive a raise.
void FillHandlers(ScriptState* L, bool signalled) {
    void* const* from = DispatchTable(signalled);
    for (int op = 0; op < kDecodedOpCount; ++op) std::atomic_ref<void*>(L->handlers[op]).store(from[op]);
}

}  // namespace

bool AttentionIsRaised(ScriptState* L) { return std::atomic_ref<uint32_t>(L->attention).load() != 0; }

bool LineEventsWanted(ScriptState* L) {
    if (!L->hook) return false;
    return !L->hooksInitialised || (L->signals & (kSignalEveryLine | kSignalTrace)) || AttentionIsRaised(L);
}

void UpdateDispatch(ScriptState* L) {
    for (;;) {
        // An abort selects the signalled handlers even without a hook; the other reasons count
        // only while a hook is installed.
        const bool on = (L->signals & kSignalAbort) || LineEventsWanted(L);
        FillHandlers(L, on);
        // A raise between the test above and the refill would be undone by
        // it: look again (a raise after this look stands).
        if (on || !L->hook || !AttentionIsRaised(L)) return;
    }
}

void RaiseAttention(ScriptState* L) {
    // Already raised: the entries are, or are being, switched.
    if (std::atomic_ref<uint32_t>(L->attention).exchange(1) != 0) return;
    FillHandlers(L, true);
}

void LowerAttention(ScriptState* L) {
    // Attention is cleared first because UpdateDispatch reads it; the other way round the
    // signalled handlers could stay selected.
    std::atomic_ref<uint32_t>(L->attention).store(0);
    UpdateDispatch(L);
}

[[noreturn]] void Throw(ScriptState* L, ErrorCode code) {
    // With a recovery point the code is stored there and also travels in the exception. Without
    // one the panic function runs, and the process exits with status 1 even if that function
    // returns.
    if (L->recovery) {
        L->recovery->status = code;
        throw VmUnwind{code};
    }
    if (L->shared && L->shared->panic) L->shared->panic(L, code);
    std::exit(1);
}

}  // namespace kal
