/*
 * Runs assembled programs on a script state opened afresh for each test: text passes through Bytes
 * and Load to LoadChunk, which pulls the bytes from ReadOnce, and Run then calls the loaded
 * function with no arguments and no results.
 */
#include "vm_fixture.h"

#include "commands/command_list.h"

namespace kal::test {

namespace {

struct Chunk {
    const std::vector<uint8_t>* bytes;
    bool given = false;
};

const char* ReadOnce(ScriptState*, void* data, size_t* size) {
    auto* c = static_cast<Chunk*>(data);
    // The whole buffer goes out in one piece; the second call, or the first on an empty buffer,
    // returns null and size 0 to mark the end.
    if (c->given || c->bytes->empty()) {
        *size = 0;
        return nullptr;
    }
    c->given = true;
    *size = c->bytes->size();
    return reinterpret_cast<const char*>(c->bytes->data());
}

}  // namespace

void VmTest::SetUp() {
    ResetErrorState();
    ClearCommandLibraries();
    TraceCalls = 0;
    GosubTarget = 0;
    L = OpenState();
    ASSERT_NE(L, nullptr);
}

void VmTest::TearDown() {
    CloseState(L);
    ResetErrorState();
    ClearCommandLibraries();
}

std::vector<uint8_t> VmTest::Bytes(const std::string& text) {
    assembly::AssemblyResult r = assembly::Assemble(text);
    // A failed EXPECT does not stop the test, so the caller still gets whatever bytes there are.
    EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.message;
    return r.bytes;
}

ErrorCode VmTest::Load(const std::vector<uint8_t>& bytes) {
    Chunk c{&bytes};
    return LoadChunk(L, ReadOnce, &c, "?");
}

ErrorCode VmTest::Run(const std::string& text) {
    ErrorCode code = LoadText(text);
    if (code != 0) return code;
    return ProtectedCall(L, 0, 0);
}

double VmTest::Number(const char* global) {
    GetGlobal(L, global);
    double n = ToNumberAt(L, -1);
    Pop(L, 1);
    return n;
}

std::string VmTest::String(const char* global) {
    GetGlobal(L, global);
    const char* s = ToStringAt(L, -1);
    // The copy is made before the pop, while the stack still holds the string, and the explicit
    // length keeps embedded zero bytes.
    std::string r = s ? std::string(s, StringLengthAt(L, -1)) : std::string("<not a string>");
    Pop(L, 1);
    return r;
}

int VmTest::Type(const char* global) {
    GetGlobal(L, global);
    int t = TypeAt(L, -1);
    Pop(L, 1);
    return t;
}

std::string Main(const std::string& body, int registers) {
    return ".function\n.source \"test\"\n.registers " + std::to_string(registers) + "\n" + body + "\n.end\n";
}

}  // namespace kal::test
