// Runs one benchmark program of the interpreter, built with the assembler,
// for a given size:  vm_bench CASE N
// Cases: loop, fib, tablefill, concat, stringkeys, closures, arraymemory.
// Callgrind runs it for two sizes; the difference of the instruction counts
// divided by the difference of the sizes is the cost per item (start-up
// cancels out). See callgrind_report.sh.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "asm/assembler.h"
#include "commands/string_buffer.h"
#include "vm/api.h"

namespace {

std::string Loop(long n) {
    // x = 0; for i = 1 to n: x = x + i * 2
    return R"(
.function
.registers 6
  LOAD_INT r0 0
  LOAD_INT r1 0
  LOAD_CONST r2 #)" + std::to_string(n) + R"(
  LOAD_INT r3 1
  JUMP check
body:
  MUL r5 r1 #2
  ADD r0 r0 r5
check:
  NUM_FOR_LOOP r1 body
  SET_GLOBAL r0 "x"
  RETURN r0 1
.end
)";
}

std::string Fib(long n) {
    // function fib(n) if n < 2 then return n end return fib(n-1) + fib(n-2) end
    return R"(
.function
.registers 3
  .function
  .linedefined 1
  .params 1
  .registers 5
    TEST_LT 1 r0 #2
    JUMP small
    GET_GLOBAL r1 "fib"
    SUB r2 r0 #1
    CALL r1 2 2
    GET_GLOBAL r2 "fib"
    SUB r3 r0 #2
    CALL r2 2 2
    ADD r1 r1 r2
    RETURN r1 2
  small:
    RETURN r0 2
  .end
  MAKE_CLOSURE r0 p0
  SET_GLOBAL r0 "fib"
  LOAD_CONST r1 #)" + std::to_string(n) + R"(
  CALL r0 2 2
  SET_GLOBAL r0 "x"
  RETURN r0 1
.end
)";
}

std::string TableFill(long n) {
    // t = {}; for i = 1 to n: t[i] = i; s = 0; for i = 1 to n: s = s + t[i]
    return R"(
.function
.registers 8
  NEW_TABLE r0 0 0
  LOAD_INT r1 0
  LOAD_CONST r2 #)" + std::to_string(n) + R"(
  LOAD_INT r3 1
  JUMP fill
fillbody:
  SET_FIELD r0 r1 r1
fill:
  NUM_FOR_LOOP r1 fillbody
  LOAD_INT r4 0
  LOAD_INT r1 0
  JUMP sum
sumbody:
  GET_FIELD r5 r0 r1
  ADD r4 r4 r5
sum:
  NUM_FOR_LOOP r1 sumbody
  SET_GLOBAL r4 "x"
  RETURN r0 1
.end
)";
}

std::string Concat(long n) {
    // for i = 1 to n: s = i .. "x"   (distinct strings)
    return R"(
.function
.registers 8
  LOAD_INT r1 0
  LOAD_CONST r2 #)" + std::to_string(n) + R"(
  LOAD_INT r3 1
  JUMP check
body:
  COPY r5 r1
  LOAD_CONST r6 "x"
  CONCAT r4 r5 r6
check:
  NUM_FOR_LOOP r1 body
  SET_GLOBAL r4 "x"
  RETURN r0 1
.end
)";
}

std::string StringKeys(long n) {
    // t = {}; for i = 1 to n: t["k" .. i] = i;  for i = 1 to n: s = s + t["k" .. i]
    return R"(
.function
.registers 10
  NEW_TABLE r0 0 0
  LOAD_INT r1 0
  LOAD_CONST r2 #)" + std::to_string(n) + R"(
  LOAD_INT r3 1
  JUMP fill
fillbody:
  LOAD_CONST r5 "k"
  COPY r6 r1
  CONCAT r4 r5 r6
  SET_FIELD r0 r4 r1
fill:
  NUM_FOR_LOOP r1 fillbody
  LOAD_INT r7 0
  LOAD_INT r1 0
  JUMP sum
sumbody:
  LOAD_CONST r5 "k"
  COPY r6 r1
  CONCAT r4 r5 r6
  GET_FIELD r8 r0 r4
  ADD r7 r7 r8
sum:
  NUM_FOR_LOOP r1 sumbody
  SET_GLOBAL r7 "x"
  RETURN r0 1
.end
)";
}

std::string Closures(long n) {
    // for i = 1 to n: f = function() return i end
    return R"(
.function
.registers 8
  .function
  .linedefined 1
  .upvalues 1
  .registers 1
    GET_UPVALUE r0 u0
    RETURN r0 2
  .end
  LOAD_INT r1 0
  LOAD_CONST r2 #)" + std::to_string(n) + R"(
  LOAD_INT r3 1
  JUMP check
body:
  COPY r5 r1
  MAKE_CLOSURE r4 p0
  COPY r0 r5
  CLOSE_UPVALUES r5
check:
  NUM_FOR_LOOP r1 body
  SET_GLOBAL r4 "x"
  RETURN r0 1
.end
)";
}

struct Chunk {
    const std::vector<uint8_t>* bytes;
    bool given;
};

const char* ReadOnce(kal::ScriptState*, void* d, size_t* size) {
    auto* c = static_cast<Chunk*>(d);
    if (c->given) return nullptr;
    c->given = true;
    *size = c->bytes->size();
    return reinterpret_cast<const char*>(c->bytes->data());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vm_bench loop|fib|tablefill|concat|stringkeys|closures|arraymemory N\n");
        return 2;
    }
    std::string which = argv[1];
    long n = std::atol(argv[2]);
    kal::ScriptState* L = kal::OpenState();
    if (which == "buffer") {
        // n bytes through a StringBuffer, in pieces of 100 bytes.
        kal::StringBuffer b;
        kal::BufferInit(L, &b);
        const char piece[101] = "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789";
        for (long i = 0; i < n / 100; ++i) kal::BufferAddLString(&b, piece, 100);
        kal::BufferPushResult(&b);
        std::printf("%zu\n", kal::StringLengthAt(L, -1));
        kal::CloseState(L);
        return 0;
    }
    if (which == "arraymemory") {
        // Bytes in use by a table holding n numbers in its array part.
        uint64_t before = kal::BytesInUse(L);
        kal::PushNewTable(L);
        for (long i = 1; i <= n; ++i) {
            kal::PushNumber(L, static_cast<double>(i));
            kal::RawSetIndex(L, 1, static_cast<int>(i));
        }
        std::printf("%llu\n", static_cast<unsigned long long>(kal::BytesInUse(L) - before));
        kal::CloseState(L);
        return 0;
    }
    std::string text = which == "loop"         ? Loop(n)
                       : which == "fib"        ? Fib(n)
                       : which == "tablefill"  ? TableFill(n)
                       : which == "concat"     ? Concat(n)
                       : which == "stringkeys" ? StringKeys(n)
                       : which == "closures"   ? Closures(n)
                                               : std::string();
    if (text.empty()) {
        std::fprintf(stderr, "vm_bench: unknown case %s\n", which.c_str());
        return 2;
    }
    kal::assembly::AssemblyResult r = kal::assembly::Assemble(text);
    if (!r.ok) {
        std::fprintf(stderr, "vm_bench: line %d: %s\n", r.line, r.message.c_str());
        return 1;
    }
    Chunk c{&r.bytes, false};
    if (std::getenv("VM_BENCH_HOOK")) kal::SetLineHook(L, [](kal::ScriptState*, int) {});
    kal::ErrorCode code = kal::LoadChunk(L, ReadOnce, &c, "?");
    if (code == 0) code = kal::ProtectedCall(L, 0, 0);
    kal::GetGlobal(L, "x");
    std::printf("code %d result %s\n", static_cast<int>(code), kal::ToStringAt(L, -1) ? kal::ToStringAt(L, -1) : "-");
    kal::CloseState(L);
    return code == 0 ? 0 : 1;
}
