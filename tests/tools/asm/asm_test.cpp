// The assembler and disassembler: exact round trips, errors with their
// line, damaged input, and finding the script inside applets.
#include <gtest/gtest.h>

#include "applet/applet_writer.h"
#include "asm/assembler.h"
#include "asm/disassembler.h"
#include "bytecode/function_record.h"
#include "format/opcodes.h"

namespace kal::test {
namespace {

using assembly::Assemble;
using assembly::Disassemble;

// A failed assembly is recorded with its line and message, but the caller goes on with whatever
// bytes came back.
std::vector<uint8_t> MustAssemble(const std::string& text) {
    auto r = Assemble(text);
    EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.message;
    return r.bytes;
}

// Assembling the disassembly gives the same bytes.
void ExpectRoundTrip(const std::vector<uint8_t>& bytes) {
    // The comparison is between bytes, not texts: the disassembly may be worded differently from
    // the original source as long as nothing is lost.
    std::string text = Disassemble(bytes);
    auto again = Assemble(text);
    ASSERT_TRUE(again.ok) << "line " << again.line << ": " << again.message << "\n" << text;
    EXPECT_EQ(again.bytes, bytes) << text;
}

// Being a raw string, the escapes in "text\n\x01\0" reach the assembler unprocessed. The listing
// uses labels both before and after their definition, as well as relative jumps, a nested
// function, inline constants and raw words.
const char* kEveryOpcode = R"(
.order little
.function
.source "every.kal"
.registers 20
.vararg 1
.local "i" 0 30
.local none 2 4
.upvalname "up"
.upvalues 1
.line 3
  .function
  .source none
  .linedefined 12
  .upvalues 2
  .params 1
  .registers 3
  .upvalname "a"
  .upvalname none
  .lineinfo 1 2
    GET_UPVALUE r0 u1
    RETURN r0 2
  .end
start:
  COPY r0 r1
  LOAD_CONST r1 "text\n\x01\0"
  LOAD_INT r2 511 1
  LOAD_NILS r3 r5
  GET_UPVALUE r4 u0
  GET_GLOBAL r5 "g"
  GET_FIELD r6 r5 #1.5
  SET_GLOBAL r6 "g"
  SET_UPVALUE r6 u0
  SET_FIELD r5 k0 r6
  NEW_TABLE r7 255 24
.line 4
  ADD r8 r1 #bits:0x7FF8000000000001
  SUB r8 r1 #nil
  MUL r8 r1 r2
  DIV r8 r1 r2
  INT_DIV r8 r1 r2
  MOD r8 r1 r2
  SHIFT_LEFT r8 r1 r2
  SHIFT_RIGHT r8 r1 r2
  BIT_OR r8 r1 r2
  BIT_AND r8 r1 r2
  BIT_XOR r8 r1 r2
  POW r8 r1 r2
  NEGATE r8 r1
  LOGICAL_NOT r8 r1
  BIT_NOT r8 r1 5
  CONCAT r8 r1 r3
  TEST_EQ 1 r1 k1
  JUMP start
  TEST_LT 0 r1 r2
  JUMP +3
  TEST_LE 1 r1 r2
  JUMP -100 1
  TEST_TRUTH r9 r1 1
  GOSUB end
  CALL r10 3 0
  TAIL_CALL r10 0 0
  NUM_FOR_LOOP r11 start
  GEN_FOR_LOOP r11 0 2
  JUMP end
  GEN_FOR_PREP r11 +70000
  STORE_LIST r12 33
  STORE_LIST_OPEN r12 0
  CLOSE_UPVALUES r0
  MAKE_CLOSURE r13 p0
  COPY r0 r1
  GET_UPVALUE r0 u0
  .word 0x12345678 0xFFFFFFFF
end:
  RETURN r0 1 1
  RETURN r0 1
.end
)";

TEST(Assembler, EveryFieldAndOpcodeRoundTrips) {
    std::vector<uint8_t> bytes = MustAssemble(kEveryOpcode);
    ASSERT_FALSE(bytes.empty());
    // The flag directly follows the four signature bytes, at indexes 0 to 3.
    EXPECT_EQ(bytes[4], 1);  // little-endian flag
    ExpectRoundTrip(bytes);
}

TEST(Assembler, OddHeadersAndAbsentConstantsRoundTrip) {
    // Unusual header values must be carried through as they stand instead of being replaced by
    // normal ones. The .bytes line adds data behind the main function.
    std::vector<uint8_t> bytes = MustAssemble(R"(
.order 9
.signature 27 75 76 67
.sizes 4 4 4 6 8 9 9 7
.testnumber bits:0x7FF0000000000000
.function
.const absent
.const -0
.const nil
.lineinfo 5 6 7
.local "x" -1 2147483647
RETURN r0 1
.end
.bytes 01 02 FF
)");
    ExpectRoundTrip(bytes);
    // The last of the added bytes must still be at the very end.
    EXPECT_EQ(bytes.back(), 0xFF);
}

TEST(Assembler, MatchesTheRecordWriter) {
    // The expected record is built by hand, so a mistake shared by the assembler and disassembler,
    // which a round trip would hide, shows up here.
    bytecode::FunctionRecord f;
    f.source = "s";
    f.registerCount = 2;
    f.constants = {bytecode::Constant::Str("x"), bytecode::Constant::Num(2)};
    // In the ADD, 251 is the constant with index 1, the number 2, as constant operands count from
    // 250. The jump is relative to the following instruction: from index 2 that is 3 - 3 = 0, the
    // label top.
    f.code = {EncodeABx(OP_GET_GLOBAL, 0, 0), EncodeABC(OP_ADD, 1, 0, 251), EncodeJump(-3), EncodeABC(OP_RETURN, 0, 1, 0)};
    f.lineInfo = {1, 1, 2, 2};
    bytecode::Header h;
    h.byteOrderFlag = 1;
    EXPECT_EQ(MustAssemble(R"(
.order little
.function
.source "s"
.registers 2
.line 1
top:
GET_GLOBAL r0 "x"
ADD r1 r0 #2
.line 2
JUMP top
RETURN r0 1
.end
)"), bytecode::WriteBytecode(h, f));
}

TEST(Assembler, LiteralConstantsAreSharedAndRegistersCounted) {
    // The highest register used is r4, so without a .registers line the count must be 5. Both
    // loads name "a", so there is one constant, k0, and k1 must not appear.
    std::vector<uint8_t> bytes = MustAssemble(".function\nLOAD_CONST r4 \"a\"\nLOAD_CONST r0 \"a\"\nRETURN r0 1\n.end\n");
    std::string text = Disassemble(bytes);
    EXPECT_NE(text.find(".registers 5"), std::string::npos) << text;
    EXPECT_EQ(text.find("k1"), std::string::npos) << text;
}

TEST(Assembler, ErrorsNameTheirLine) {
    struct Case {
        const char* text;
        // The line is where the cause lies, not where reading stopped: a missing .end is reported
        // at its .function, an unknown label at the jump that uses it.
        int line;
        const char* fragment;
    } cases[] = {
        {".function\nRETURN r0 1\nFOO r1\n.end\n", 3, "unknown instruction"},
        {".function\nJUMP nowhere\nRETURN r0 1\n.end\n", 2, "unknown label"},
        {".function\nLOAD_INT r300 1\n.end\n", 2, "out of range"},
        {".function\nLOAD_CONST r0 \"open\n.end\n", 2, "unterminated"},
        {".end\n", 1, ".end without"},
        {".function\nRETURN r0 1\n", 1, "without .end"},
        {".function\nx:\nx:\n.end\n", 3, "defined twice"},
        {".function\nRETURN r0\n.end\n.function\n.end\n", 4, "only one main"},
        {".function\nADD r0 r1\n.end\n", 2, "missing operand"},
        {".function\nLOAD_CONST r0 \"\\q\"\n.end\n", 2, "escape"},
    };
    for (const Case& c : cases) {
        auto r = Assemble(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text;
        EXPECT_NE(r.message.find(c.fragment), std::string::npos) << r.message;
    }
}

TEST(Disassembler, DamagedInputNeverBreaksTheRoundTrip) {
    // Damage comes in three forms: the listing cut to lengths 0, 3, 6 and so on, one byte altered
    // at a time, and a byte added at the end. Whatever the disassembler makes of it, assembling
    // its text must give the damaged bytes back.
    std::vector<uint8_t> good = MustAssemble(kEveryOpcode);
    // Every prefix, and every byte flipped in turn.
    for (size_t n = 0; n <= good.size(); n += 3) ExpectRoundTrip(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
    for (size_t i = 0; i < good.size(); ++i) {
        std::vector<uint8_t> bad = good;
        // XOR with a non-zero value changes the byte whatever it held before.
        bad[i] ^= 0xA5;
        ExpectRoundTrip(bad);
    }
    std::vector<uint8_t> trailing = good;
    trailing.push_back(7);
    std::string text = Disassemble(trailing);
    EXPECT_NE(text.find(".bytes 07"), std::string::npos);
    ExpectRoundTrip(trailing);
}

TEST(Disassembler, UndecodableInputIsShownAsBytes) {
    // Only six bytes, too few for a function, so the whole input has to come back as hexadecimal.
    std::string text = Disassemble(std::vector<uint8_t>{0x1B, 'K', 'L', 'B', 0, 4});
    EXPECT_NE(text.find("could not decode"), std::string::npos);
    EXPECT_NE(text.find(".bytes 1B 4B 4C 42 00 04"), std::string::npos);
}

TEST(Disassembler, FindsTheScriptOfAnApplet) {
    std::vector<uint8_t> script = MustAssemble(".function\nRETURN r0 1\n.end\n");
    // Sections of many kinds are written before the script, so the search has to step over each of
    // them correctly to reach it.
    applet::AppletWriter w;
    w.Version(3, 0);
    w.Title("Title");
    w.AddDataBlock({{"pic.png", {1, 2, 3}}});
    applet::Declaration d;
    d.type = DeclarationType::Anim;
    w.Declarations({d}, 3);
    w.IncludeRanges({{1, 10, 1, "main.kal"}});
    w.Labels({{"start", 0}});
    w.InfoText(1, "info");
    w.Backfill(BackfillKind::Picture, {1, 2, 3, 4, 5});
    w.ScreenSize(640, 480);
    w.Script(script);
    std::vector<uint8_t> bytes = w.bytes();
    size_t offset = 0, length = 0;
    ASSERT_TRUE(assembly::FindAppletScript(bytes.data(), bytes.size(), &offset, &length));
    // The offset counts from the start of the buffer that was passed in.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset + length)), script);

    // Appended to a program: the marker block names the applet's offset.
    std::vector<uint8_t> program(100, 0x90);
    std::vector<uint8_t> marker(32, 0);
    // The marker block is 32 zero bytes, a 4-byte offset and 8 closing bytes, 44 in all. Behind a
    // program of 100 bytes the applet therefore starts at 144.
    uint32_t at = 100 + 44;
    // The highest byte goes first, so 144 is stored as 00 00 00 90.
    for (int i = 3; i >= 0; --i) marker.push_back(static_cast<uint8_t>(at >> (8 * i)));
    for (uint8_t b : {0xC0, 0xDE, 0xCA, 0xFE, 0xC0, 0xCA, 0xC0, 0x1A}) marker.push_back(b);
    program.insert(program.end(), marker.begin(), marker.end());
    program.insert(program.end(), bytes.begin(), bytes.end());
    ASSERT_TRUE(assembly::FindAppletScript(program.data(), program.size(), &offset, &length));
    EXPECT_EQ(length, script.size());

    // The script is the last section, so after the cut its stated length reaches past the end of
    // the data and the search must fail.
    bytes.resize(bytes.size() - 3);  // a cut script section
    EXPECT_FALSE(assembly::FindAppletScript(bytes.data(), bytes.size(), &offset, &length));
}

}  // namespace
}  // namespace kal::test
