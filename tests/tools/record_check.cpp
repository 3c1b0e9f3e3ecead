/*
 * Checks and prints compiled function records for the tests. CheckRecord turns a record into
 * bytecode in memory and hands it to the loader of a fresh machine without running it. Listing
 * walks the instructions and then calls itself for the nested prototypes, indenting each level by
 * two spaces.
 */
#include "tools/record_check.h"

#include <sstream>

#include "vm/api.h"
#include "format/opcodes.h"

namespace kal::test {

namespace {

// Borrows the bytes, so the vector must outlive the load.
struct Chunk {
    const std::vector<uint8_t>* bytes;
    bool given = false;
};

// Hands over everything on the first call; the size of 0 on the next tells the loader that the
// input has ended.
const char* ReadOnce(ScriptState*, void* data, size_t* size) {
    auto* c = static_cast<Chunk*>(data);
    *size = c->given ? 0 : c->bytes->size();
    c->given = true;
    return reinterpret_cast<const char*>(c->bytes->data());
}

}  // namespace

std::string CheckRecord(const bytecode::FunctionRecord& f) {
    std::vector<uint8_t> bytes = bytecode::WriteBytecode(bytecode::Header{}, f);
    ScriptState* L = OpenState();
    if (!L) return "no machine";
    Chunk chunk{&bytes};
    ErrorCode code = LoadChunk(L, ReadOnce, &chunk, "check");
    CloseState(L);
    return code == 0 ? std::string() : "the loader refused it with " + std::to_string(code);
}

std::string Listing(const bytecode::FunctionRecord& f, int depth) {
    std::ostringstream out;
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    out << indent << "function line " << f.lineDefined << " regs " << int(f.registerCount) << " params "
        << int(f.parameterCount) << " upvalues " << int(f.upvalueCount) << "\n";
    for (size_t pc = 0; pc < f.code.size(); ++pc) {
        uint32_t i = f.code[pc];
        uint32_t op = GetOpcode(i);
        out << indent << pc << " [" << (pc < f.lineInfo.size() ? f.lineInfo[pc] : 0) << "] "
            << (op < kOpcodeCount ? kOpcodeNames[op] : "?");
        // An opcode outside the table is printed as "?" with plain A B C operands, so a damaged
        // record can still be listed without reading past kOpcodeNames.
        switch (op < kOpcodeCount ? OpcodeForm(op) : kModeABC) {
        case kModeABx: out << " " << GetA(i) << " " << GetBx(i); break;
        case kModeAsBx: out << " " << GetA(i) << " " << GetSBx(i); break;
        case kModeJ: out << " " << GetSJ(i) << (GetJumpFlags(i) ? " gosub" : ""); break;
        default: out << " " << GetA(i) << " " << GetB(i) << " " << GetC(i); break;
        }
        out << "\n";
    }
    for (const auto& p : f.prototypes) out << Listing(p, depth + 1);
    return out.str();
}

}  // namespace kal::test
