// Fuzz target: load, verify and run arbitrary bytecode with a bounded
// budget of line events and memory. A few native commands let programs
// call back into the machine, iterate tables, fail and request gosubs.
#include <cstddef>
#include <cstdint>

#include "runtime/error_state.h"
#include "vm/api.h"

namespace {

// Loads the input as a bytecode chunk into a fresh machine, runs it in a protected call and closes
// the machine again. Read hands the loader the whole input, the native commands are registered as
// globals before loading, and BudgetHook counts line events during the run. The counter and the
// error state are global and outlast a machine, so they are reset for each input.
int g_hookCalls = 0;

void BudgetHook(kal::ScriptState* L, int) {
    if (++g_hookCalls > 300) kal::RequestAbort(L);
}

int CallBack(kal::ScriptState* L) {
    int n = kal::GetTop(L);
    if (n == 0) return 0;
    // The callee sits at the bottom of the stack, so n values mean n - 1 arguments. On success
    // whatever is then on the stack is returned, however many results that is.
    return kal::CallFunction(L, n - 1, -1) == 0 ? kal::GetTop(L) : kal::kErrObjectNotFound;
}

int ProtectedCallBack(kal::ScriptState* L) {
    int n = kal::GetTop(L);
    if (n == 0) return 0;
    kal::ErrorCode code = kal::ProtectedCall(L, n - 1, 1);
    kal::PushNumber(L, code);
    return 1;
}

int Next(kal::ScriptState* L) {
    if (kal::TypeAt(L, 1) != kal::kTypeTable) return kal::kErrTableExpected;
    // Brings the stack to exactly two slots: a missing key becomes nil, which starts the
    // iteration, and extra arguments are dropped.
    kal::SetTop(L, 2);
    if (kal::NextEntry(L, 1)) return 2;
    kal::PushNil(L);
    return 1;
}

int Fail(kal::ScriptState*) { return kal::kErrObjectNotFound; }

int SetMeta(kal::ScriptState* L) {
    kal::SetTop(L, 2);
    kal::PushCopy(L, 2);
    kal::SetMetatableAt(L, 1);
    kal::SetTop(L, 1);
    return 1;
}

int Gosub(kal::ScriptState* L) {
    kal::GosubTarget = static_cast<int>(kal::ToNumberAt(L, 1));
    return kal::ToNumberAt(L, 2) != 0 ? kal::ResultGosubRepeat : kal::ResultGosub;
}

struct Input {
    const uint8_t* data;
    size_t size;
    bool given;
};

const char* Read(kal::ScriptState*, void* d, size_t* size) {
    auto* in = static_cast<Input*>(d);
    // The second call ends the load by returning null; without the flag the loader would get the
    // same bytes again.
    if (in->given) return nullptr;
    in->given = true;
    *size = in->size;
    return reinterpret_cast<const char*>(in->data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kal::ResetErrorState();
    kal::TraceCalls = 0;
    g_hookCalls = 0;
    kal::ScriptState* L = kal::OpenState();
    if (!L) return 0;
    kal::SetMemoryLimit(L, 16u << 20);
    struct { const char* name; kal::CommandFn fn; } natives[] = {
        {"call", CallBack}, {"pcall", ProtectedCallBack}, {"next", Next}, {"fail", Fail}, {"gosub", Gosub}, {"setmeta", SetMeta}};
    for (auto& n : natives) {
        kal::PushCommand(L, n.fn, 0);
        kal::SetGlobal(L, n.name);
    }
    Input in{data, size, false};
    if (kal::LoadChunk(L, Read, &in, "?") == 0) {
        kal::SetLineHook(L, BudgetHook);
        // The parity of the input's length selects the error mode, so no input byte is spent on
        // it.
        kal::Errors.trapping = (size & 1) != 0;
        kal::ProtectedCall(L, 0, 0);
    }
    kal::CloseState(L);
    return 0;
}
