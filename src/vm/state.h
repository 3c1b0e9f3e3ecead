// The two state records of the machine, the call frames, the limits that
// protect the stacks, and stack growth.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "vm/decoded.h"
#include "vm/objects.h"

namespace kal {

inline constexpr int EXTRA_STACK = 5;
inline constexpr int kBasicStackSize = 40;
inline constexpr int kBasicFrameCount = 8;
inline constexpr int MIN_NATIVE_STACK = 20;
inline constexpr int MAX_NATIVE_STACK = 2048;
inline constexpr int MAX_NATIVE_DEPTH = 200;
inline constexpr int kNativeDepthHardLimit = 225;
inline constexpr int MAX_CALL_FRAMES = 4096;
inline constexpr int kGosubStackSize = 4096;
inline constexpr int kMetamethodCount = 23;

// CallFrame state flags.
enum : int {
    kFrameNative = 1,
    kFrameActive = 2,    // an interpreter loop runs this frame now
    kFrameCalling = 4,   // the frame called a script function from the same loop
    kFrameSavedPc = 8,   // savedPc is valid
};

struct CallFrame {
    Value* base;
    Value* top;  // highest slot the function may use
    int state;
    const DecodedInstruction* savedPc;
    // While kFrameActive: the position the interpreter stored before it
    // called out (errors, metamethods, commands, the hook read it).
    const DecodedInstruction* currentPc;
    int tailCalls;
};

struct StringTable {
    ScriptString** buckets;
    uint32_t count;
    uint32_t size;
};

struct ScriptState;


struct SharedState {
    StringTable strings;
    GcObject* objects;  // every collectable object except strings
    char* scratch;
    size_t scratchSize;
    uint64_t threshold;
    uint64_t bytesInUse;
    PanicFn panic;
    Value registry;
    Value defaultMetatable;
    ScriptState* mainThread;
    HashNode dummyNode;
    ScriptString* eventNames[kMetamethodCount];
    // Upper bound of bytesInUse (0 = none); beyond it allocations fail with kErrOutOfMemory.
    uint64_t memoryLimit;
    int32_t gosubStack[kGosubStackSize];
    int gosubDepth;
    CommandFn errorQueryCommand;  // the GetLastError handler (leaves Errors.lastCommandError)
};

// Bits of ScriptState::signals (script thread only). The interpreter does
// not test them itself: it dispatches every instruction through the
// machine's own handler table, ScriptState::handlers, which holds the
// signal handler in every entry (the abort and line-event logic first)
// while the abort flag is set or line events are wanted, and the plain
// handlers otherwise. So the load of the handler, which dispatch needs
// anyway, serves both, and the quiet path costs nothing at all.
enum : uint32_t {
    kSignalAbort = 1,
    kSignalEveryLine = 2,  // the installed hook wants every line event
    kSignalTrace = 4,      // the call trace is on: line events on every line too
};

struct RecoveryPoint {
    RecoveryPoint* previous;
    ErrorCode status;
};

struct ScriptState : GcObject {
    Value* top;
    Value* base;
    SharedState* shared;
    CallFrame* frame;
    Value* stackLast;
    Value* stack;
    int stackSize;
    CallFrame* frameEnd;
    CallFrame* frames;
    uint16_t frameCount;
    uint16_t nativeDepth;
    uint8_t hooksAllowed;
    uint8_t hooksInitialised;
    LineHookFn hook;
    Value globals;
    UpvalueCell* openUpvalues;
    GcObject* gcList;
    RecoveryPoint* recovery;
    uint32_t signals;
    // Raised by any thread (RaiseAttention) when the hook should run soon,
    // lowered by the script thread; read and written atomically.
    uint32_t attention;
    // The interpreter's handler table (kDecodedOpCount entries) for the
    // current signals. A raise from another thread rewrites it too, so its
    // entries are read and written atomically.
    void** handlers;
};

// Sets or clears signal bits and selects the matching dispatch table.
void SetSignal(ScriptState* L, uint32_t bits, bool on);
// Line events (bookkeeping and hook calls) are wanted while a hook is
// installed and its first event is still to come, or it wants every line,
// or the call trace is on, or attention is raised.
bool LineEventsWanted(ScriptState* L);
// Script thread: fills the handler table for the signals and attention.
void UpdateDispatch(ScriptState* L);
// The interpreter's two handler tables (plain, and all-signals).
void* const* DispatchTable(bool signalled);
bool AttentionIsRaised(ScriptState* L);

// The exception that carries an error code to the innermost protected call.
struct VmUnwind {
    ErrorCode code;
};

// Memory: the machine's only allocator. Throws kErrOutOfMemory on failure.
void* ReallocMemory(ScriptState* L, void* block, size_t oldSize, size_t newSize);
template <typename T>
T* AllocArray(ScriptState* L, size_t n) {
    return static_cast<T*>(ReallocMemory(L, nullptr, 0, n * sizeof(T)));
}
template <typename T>
void FreeArray(ScriptState* L, T* p, size_t n) {
    ReallocMemory(L, p, n * sizeof(T), 0);
}
// Allocates an object of size bytes, links it at the head of the object list.
GcObject* NewObject(ScriptState* L, size_t size, uint8_t type);

// Stack growth: make room for n more slots above top.
void GrowStack(ScriptState* L, int n);
inline void CheckStack(ScriptState* L, int n) {
    if (L->stackLast - L->top <= n) GrowStack(L, n);
}
void ResizeStack(ScriptState* L, int newSize);
void ResizeFrames(ScriptState* L, int newSize);
// Pushes a new call frame (grows the frame array, raising kErrStackOverflow past the limit).
CallFrame* PushFrame(ScriptState* L);

// Unwinds without recording a position (panic outside any protected call).
[[noreturn]] void Throw(ScriptState* L, ErrorCode code);


inline ScriptString* EventName(ScriptState* L, int e) { return L->shared->eventNames[e]; }

}  // namespace kal
