// Fuzz target: any text given to the compiler either fails with a compile
// error or yields bytecode that the loader accepts; the program then runs
// under a line budget. A refused program is a compiler fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compiler/compiler.h"
#include "vm/api.h"

namespace {

int g_lines = 0;
void Budget(kal::ScriptState* L, int) {
    if (++g_lines > 5000) kal::RequestAbort(L);
}

struct Chunk {
    const std::vector<uint8_t>* bytes;
    bool given = false;
};
const char* ReadOnce(kal::ScriptState*, void* data, size_t* size) {
    auto* c = static_cast<Chunk*>(data);
    *size = c->given ? 0 : c->bytes->size();
    c->given = true;
    return reinterpret_cast<const char*>(c->bytes->data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const kal::compiler::MapConstantResolver constants({{"ONE", 1}, {"TWO", 2}});
    kal::compiler::CompileOptions options;
    options.constants = &constants;
    std::string text(reinterpret_cast<const char*>(data), size);
    // Includes resolve to the same text: nesting stops at the include limit.
    options.reader = [&text](const std::string&) -> std::optional<std::string> { return text; };
    kal::compiler::CompileResult r = kal::compiler::Compile("fuzz.kls", options);
    if (!r.ok()) return 0;
    std::vector<uint8_t> bytes = kal::compiler::ToBytecode(r.main);
    kal::ScriptState* L = kal::OpenState();
    if (!L) return 0;
    Chunk chunk{&bytes};
    kal::ErrorCode code = kal::LoadChunk(L, ReadOnce, &chunk, "fuzz.kls");
    if (code != 0) {
        std::fprintf(stderr, "the loader refused compiled code with %d\n", code);
        std::abort();
    }
    g_lines = 0;
    kal::SetLineHook(L, Budget);
    kal::ProtectedCall(L, 0, 0);
    kal::CloseState(L);
    return 0;
}
