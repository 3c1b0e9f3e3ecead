// The bytecode loader and verifier: byte orders, header checks, record
// errors, and the static checks that keep code inside its function.
#include <cmath>
#include <cstring>

#include "bytecode/function_record.h"
#include "vm/debug.h"
#include "format/opcodes.h"
#include "vm_fixture.h"

namespace kal::test {
namespace {

using bytecode::Constant;
using bytecode::FunctionRecord;
using bytecode::Header;
using Loader = VmTest;

// return 42 in global "r"
FunctionRecord Answer() {
    // The tests below depend on this exact record: the source name takes 4 + 7 bytes in the stream
    // and the code has three instructions. A longer name would move the byte offsets that
    // RecordErrors and HugeCountsWithoutDataFailCleanly write to.
    FunctionRecord f;
    f.source = "answer";
    f.registerCount = 2;
    f.constants = {Constant::Num(42), Constant::Str("r")};
    f.code = {EncodeABx(OP_LOAD_CONST, 0, 0), EncodeABx(OP_SET_GLOBAL, 0, 1), EncodeABC(OP_RETURN, 0, 1, 0)};
    return f;
}

// Flag 7 shows that a byte order flag other than 0 and 1 loads too, with the same result.
TEST_F(Loader, BothByteOrdersLoadTheSameProgram) {
    for (uint8_t flag : {0, 1, 7}) {
        SCOPED_TRACE(int(flag));
        // A new state for each flag drops the global left by the round before; otherwise a program
        // that stored nothing could still find 42 there.
        CloseState(L);
        L = OpenState();
        Header h;
        h.byteOrderFlag = flag;
        ASSERT_EQ(Load(bytecode::WriteBytecode(h, Answer())), 0);
        ASSERT_EQ(ProtectedCall(L, 0, 0), 0);
        EXPECT_EQ(Number("r"), 42);
    }
}

TEST_F(Loader, ReaderMayDeliverOneByteAtATime) {
    std::vector<uint8_t> bytes = bytecode::WriteBytecode(Header{}, Answer());
    struct Feed {
        const std::vector<uint8_t>* bytes;
        size_t pos;
    } feed{&bytes, 0};
    // Each read hands over one byte, so a field wider than that reaches the loader in pieces and
    // has to be put together across calls. A null pointer marks the end of the data.
    auto reader = [](ScriptState*, void* d, size_t* size) -> const char* {
        auto* f = static_cast<Feed*>(d);
        if (f->pos >= f->bytes->size()) return nullptr;
        *size = 1;
        return reinterpret_cast<const char*>(f->bytes->data() + f->pos++);
    };
    ASSERT_EQ(LoadChunk(L, reader, &feed, "?"), 0);
    ASSERT_EQ(ProtectedCall(L, 0, 0), 0);
    EXPECT_EQ(Number("r"), 42);
}

// The .25 is ignored, while 31415927.5 fails because its integer part is one higher. NaN has no
// integer part to compare and must end as the same format error, not as a match.
TEST_F(Loader, TestNumberComparesOnlyItsIntegerPart) {
    Header h;
    h.testNumber = 31415926.25;
    EXPECT_EQ(Load(bytecode::WriteBytecode(h, Answer())), 0);
    h.testNumber = 31415927.5;
    EXPECT_EQ(Load(bytecode::WriteBytecode(h, Answer())), kErrBytecodeNumberFormat);
    h.testNumber = std::nan("");
    EXPECT_EQ(Load(bytecode::WriteBytecode(h, Answer())), kErrBytecodeNumberFormat);
}

TEST_F(Loader, HeaderErrors) {
    Header bad;
    bad.signature[2] = 'X';
    EXPECT_EQ(Load(bytecode::WriteBytecode(bad, Answer())), kErrBadBytecodeSignature);
    for (int i = 0; i < 8; ++i) {
        Header h;
        // Flipping the lowest bit makes one size byte wrong by one. The header is rebuilt each
        // round, so the other seven stay right and the error can come from that byte alone.
        h.sizes[i] ^= 1;
        EXPECT_EQ(Load(bytecode::WriteBytecode(h, Answer())), kErrVmTypeMismatch) << "size byte " << i;
    }
    EXPECT_EQ(Load({}), kErrUnexpectedEof);
    // The third byte already differs from the signature, and that outranks the data ending early.
    // The next input agrees with the signature for its four bytes, so there the missing rest is
    // the error.
    EXPECT_EQ(Load({0x1B, 'K', 'X'}), kErrBadBytecodeSignature);
    EXPECT_EQ(Load({0x1B, 'K', 'L', 'B'}), kErrUnexpectedEof);
}

TEST_F(Loader, TruncatedDataAnywhereIsUnexpectedEnd) {
    std::vector<uint8_t> full = bytecode::WriteBytecode(Header{}, Answer());
    for (size_t cut = 5; cut < full.size(); ++cut) {
        std::vector<uint8_t> part(full.begin(), full.begin() + static_cast<long>(cut));
        EXPECT_EQ(Load(part), kErrUnexpectedEof) << "cut at " << cut;
    }
    EXPECT_EQ(GetTop(L), 0);  // failures push nothing
}

// Replaces the 4 bytes at offset with a big-endian value.
void Poke32(std::vector<uint8_t>& b, size_t offset, uint32_t v) {
    // The first byte takes shift 24 and the last shift 0, so 0x7FFFFFFF is stored as 7F FF FF FF.
    // The caller keeps offset + 3 inside the vector.
    for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

TEST_F(Loader, RecordErrors) {
    // Offsets in the big-endian stream of Answer(): header 21, source 4+7,
    // line defined 4, four bytes, then the line info count.
    const size_t lineInfoCount = 21 + 11 + 4 + 4;
    std::vector<uint8_t> b = bytecode::WriteBytecode(Header{}, Answer());
    // Offset 40 holds the line info count. With all bits set it is negative as a signed 32-bit
    // number, which is refused as such and not reported as missing data.
    Poke32(b, lineInfoCount, 0xFFFFFFFF);
    EXPECT_EQ(Load(b), kErrBadBytecodeInteger);

    b = bytecode::WriteBytecode(Header{}, Answer());
    Poke32(b, 21 + 11, 0x80000000);  // negative line defined
    EXPECT_EQ(Load(b), kErrBadBytecodeInteger);

    FunctionRecord f = Answer();
    // The names may not outnumber the upvalues: two names against a count of 1 fail.
    f.upvalueCount = 1;
    f.upvalueNames = {"a", "b"};
    EXPECT_EQ(Load(bytecode::WriteBytecode(Header{}, f)), kErrBadBytecodeUpvalues);

    f = Answer();
    Constant absent = Constant::Str("");
    absent.absent = true;
    f.constants.push_back(absent);
    EXPECT_EQ(Load(bytecode::WriteBytecode(Header{}, f)), kErrBadBytecodeConstant);

    b = bytecode::WriteBytecode(Header{}, Answer());
    // First constant type byte: after line info (4), locals (4), upvalue names (4), constant count (4).
    size_t firstConstType = lineInfoCount + 16;
    // Offset 40 + 16 = 56 must hold the type of the number constant 42. If the layout moves, this
    // stops the test before it overwrites some unrelated byte.
    ASSERT_EQ(b[firstConstType], 3);
    b[firstConstType] = 5;
    EXPECT_EQ(Load(b), kErrBadBytecodeConstant);
}

TEST_F(Loader, HugeCountsWithoutDataFailCleanly) {
    std::vector<uint8_t> b = bytecode::WriteBytecode(Header{}, Answer());
    const size_t lineInfoCount = 21 + 11 + 4 + 4;
    // The count 2147483647 passes the sign check that stops 0xFFFFFFFF in RecordErrors, so the
    // lack of data has to end this load.
    Poke32(b, lineInfoCount, 0x7FFFFFFF);
    EXPECT_EQ(Load(b), kErrUnexpectedEof);
    EXPECT_LT(BytesInUse(L), 1u << 20);
    // A string length of 4294967295 cannot be allocated.
    b = bytecode::WriteBytecode(Header{}, Answer());
    // Offset 21, just after the header, is the length of the source string. It is not held to the
    // sign rule of the counts, so the failure comes from the allocation.
    Poke32(b, 21, 0xFFFFFFFF);
    EXPECT_EQ(Load(b), kErrOutOfMemory);
}

// Line info is either left out or has one entry per instruction. Answer() has three instructions,
// so two entries fail and three load.
TEST_F(Loader, LineInfoMustMatchTheCode) {
    FunctionRecord f = Answer();
    f.lineInfo = {};
    EXPECT_EQ(Load(bytecode::WriteBytecode(Header{}, f)), 0);
    f.lineInfo = {1, 2};
    EXPECT_EQ(Load(bytecode::WriteBytecode(Header{}, f)), kErrBadBytecode);
    f.lineInfo = {1, 2, 3};
    EXPECT_EQ(Load(bytecode::WriteBytecode(Header{}, f)), 0);
}

struct VerifyCase {
    const char* name;
    const char* body;  // main function body
    ErrorCode expected;
};

TEST_F(Loader, VerifierChecksEveryOperand) {
    // With .registers 4 the last usable register is r3, and several rows miss by one. CALL r2 3 1
    // passes two arguments in r3 and r4, CALL r2 1 4 takes three results in r2 to r4, and RETURN
    // r2 4 returns the same three. The generic loop with C 3 fails with 8 registers and fits in 9,
    // so it needs registers up to A + C + 5 = r8.
    const VerifyCase cases[] = {
        {"valid", ".registers 4\nLOAD_INT r3 1\nRETURN r0 1", 0},
        {"last is not RETURN", ".registers 4\nLOAD_INT r0 1", kErrBadBytecode},
        {"empty code", ".registers 4", kErrBadBytecode},
        {"A beyond registers", ".registers 4\nLOAD_INT r4 1\nRETURN r0 1", kErrBadBytecode},
        {"register count over 250", ".registers 251\nRETURN r0 1", kErrBadBytecode},
        {"B register", ".registers 4\nCOPY r0 r4\nRETURN r0 1", kErrBadBytecode},
        {"RK register", ".registers 4\nADD r0 r0 r7\nRETURN r0 1", kErrBadBytecode},
        {"RK constant", ".registers 4\nADD r0 r0 k0\nRETURN r0 1", kErrBadBytecode},
        {"Bx constant", ".registers 4\nLOAD_CONST r0 k0\nRETURN r0 1", kErrBadBytecode},
        {"test without jump", ".registers 4\nTEST_EQ 1 r0 r0\nLOAD_INT r0 0\nRETURN r0 1", kErrBadBytecode},
        {"test with its jump", ".registers 4\nTEST_EQ 1 r0 r0\nJUMP +0\nRETURN r0 1", 0},
        {"load int skip off the end", ".registers 4\nLOAD_INT r0 1 1\nRETURN r0 1", kErrBadBytecode},
        {"upvalue index", ".registers 4\nGET_UPVALUE r0 u0\nRETURN r0 1", kErrBadBytecode},
        {"global name not a string", ".registers 4\n.const 3\nGET_GLOBAL r0 k0\nRETURN r0 1", kErrBadBytecode},
        {"concat order", ".registers 4\nCONCAT r0 r2 r1\nRETURN r0 1", kErrBadBytecode},
        {"jump outside", ".registers 4\nJUMP +5\nRETURN r0 1", kErrBadBytecode},
        {"jump back outside", ".registers 4\nJUMP -2\nRETURN r0 1", kErrBadBytecode},
        {"call arguments", ".registers 4\nCALL r2 3 1\nRETURN r0 1", kErrBadBytecode},
        {"call results", ".registers 4\nCALL r2 1 4\nRETURN r0 1", kErrBadBytecode},
        {"open call needs a consumer", ".registers 4\nCALL r0 1 0\nLOAD_INT r0 1\nRETURN r0 1", kErrBadBytecode},
        {"open call into return", ".registers 4\nCALL r0 1 0\nRETURN r0 0", 0},
        {"open call into return with B", ".registers 4\nCALL r0 1 0\nRETURN r0 2", kErrBadBytecode},
        {"return values", ".registers 4\nRETURN r2 4", kErrBadBytecode},
        {"return values with C 2", ".registers 4\nRETURN r2 4 2", kErrBadBytecode},
        {"gosub return has no operand test", ".registers 4\nRETURN r0 300 1\nRETURN r0 1", 0},
        {"store list", ".registers 4\nSTORE_LIST r1 2\nRETURN r0 1", kErrBadBytecode},
        {"closure index", ".registers 4\nMAKE_CLOSURE r0 p0\nRETURN r0 1", kErrBadBytecode},
        {"numeric loop registers", ".registers 4\nNUM_FOR_LOOP r2 +0\nRETURN r0 1", kErrBadBytecode},
        {"numeric loop target", ".registers 4\nNUM_FOR_LOOP r0 +7\nRETURN r0 1", kErrBadBytecode},
        {"generic loop registers", ".registers 8\nGEN_FOR_LOOP r0 0 3\nJUMP +0\nRETURN r0 1", kErrBadBytecode},
        {"generic loop fits", ".registers 9\nGEN_FOR_LOOP r0 0 3\nJUMP +0\nRETURN r0 1", 0},
        {"generic prep target", ".registers 4\nGEN_FOR_PREP r0 -9\nRETURN r0 1", kErrBadBytecode},
        {"generic prep registers", ".registers 4\nGEN_FOR_PREP r3 +0\nRETURN r0 1", kErrBadBytecode},
        {"parameters beyond registers", ".registers 2\n.params 3\nRETURN r0 1", kErrBadBytecode},
        {"vararg table beyond registers", ".registers 2\n.params 2\n.vararg 1\nRETURN r0 1", kErrBadBytecode},
        {"undefined opcode", ".registers 1\n.word 0xFFFFFFEA\nRETURN r0 1", 0},
    };
    for (const VerifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadText(std::string(".function\n") + c.body + "\n.end\n"), c.expected);
        // A row that loads leaves its function on the stack, so the stack is emptied for the next
        // row.
        SetTop(L, 0);
    }
}

// MAKE_CLOSURE must be followed by one capture instruction per upvalue of the nested function.
// With two upvalues, two COPY instructions pass, LOAD_INT in the second place fails, and so does a
// RETURN where the first capture belongs.
TEST_F(Loader, ClosureUpvalueInstructionsAreChecked) {
    const char* nested = ".function\n.upvalues 2\n.registers 1\nRETURN r0 1\n.end\n";
    EXPECT_EQ(LoadText(std::string(".function\n.registers 3\n") + nested +
                       "MAKE_CLOSURE r0 p0\nCOPY r0 r1\nCOPY r0 r2\nRETURN r0 1\n.end\n"),
              0);
    EXPECT_EQ(LoadText(std::string(".function\n.registers 3\n") + nested +
                       "MAKE_CLOSURE r0 p0\nCOPY r0 r1\nLOAD_INT r0 0\nRETURN r0 1\n.end\n"),
              kErrBadBytecode);
    EXPECT_EQ(LoadText(std::string(".function\n.registers 3\n") + nested + "MAKE_CLOSURE r0 p0\nRETURN r0 1\n.end\n"),
              kErrBadBytecode);
}

// One leaf in 150 wrappers gives 151 nested levels, which load; 100 more give 251, which are
// refused. The limit lies somewhere between.
TEST_F(Loader, NestingDepthIsBounded) {
    FunctionRecord leaf;
    leaf.registerCount = 1;
    leaf.code = {EncodeABC(OP_RETURN, 0, 1, 0)};
    FunctionRecord f = leaf;
    for (int i = 0; i < 150; ++i) {
        FunctionRecord parent = leaf;
        parent.prototypes.push_back(std::move(f));
        f = std::move(parent);
    }
    EXPECT_EQ(Load(bytecode::WriteBytecode(Header{}, f)), 0);
    for (int i = 0; i < 100; ++i) {
        FunctionRecord parent = leaf;
        parent.prototypes.push_back(std::move(f));
        f = std::move(parent);
    }
    EXPECT_EQ(Load(bytecode::WriteBytecode(Header{}, f)), kErrBadBytecode);
}

// Records the source of the calling function in global "src".
int RecordCallerSource(ScriptState* L) {
    DebugRecord rec;
    if (GetStackLevel(L, 1, &rec)) {
        GetInfo(L, "S", &rec);
        PushString(L, rec.source);
        SetGlobal(L, "src");
    }
    return 0;
}

TEST_F(Loader, NestedFunctionInheritsItsParentsSource) {
    PushCommand(L, RecordCallerSource, 0);
    SetGlobal(L, "record");
    // Only the outer function names a source. The inner one calls the command, so the name
    // reported for level 1 is the one it took over from its parent.
    ASSERT_EQ(Run(R"(
.function
.source "parent.kal"
.registers 2
  .function
  .linedefined 5
  .registers 1
    GET_GLOBAL r0 "record"
    CALL r0 1 1
    RETURN r0 1
  .end
  MAKE_CLOSURE r0 p0
  CALL r0 1 1
  RETURN r0 1
.end
)"), 0);
    EXPECT_EQ(String("src"), "parent.kal");
}

TEST_F(Loader, MainUpvaluesReadAsNil) {
    // No enclosing function supplies the main function's upvalue. r0 holds 3 before the read, so a
    // read that did nothing would leave a number in the global, not nil.
    ASSERT_EQ(Run(".function\n.upvalues 1\n.registers 1\nLOAD_INT r0 3\nGET_UPVALUE r0 u0\nSET_GLOBAL r0 \"u\"\n"
                  "RETURN r0 1\n.end\n"),
              0);
    EXPECT_EQ(Type("u"), kTypeNil);
}

}  // namespace
}  // namespace kal::test
