// The opcode list against the bytecode format: every opcode keeps its
// number, its name and its mode byte as stored programs and the debug
// interface know them, whatever the list's named bits say.
#include <gtest/gtest.h>

#include <cstring>

#include "format/opcodes.h"

namespace kal::test {
namespace {

struct OpcodeCase {
    uint32_t op;
    const char* name;
    uint8_t modeByte;  // as documented for the bytecode format
};

constexpr OpcodeCase kFormat[] = {
    {OP_COPY, "COPY", 36},         {OP_LOAD_CONST, "LOAD_CONST", 97},
    {OP_LOAD_INT, "LOAD_INT", 32}, {OP_LOAD_NILS, "LOAD_NILS", 36},
    {OP_GET_UPVALUE, "GET_UPVALUE", 32}, {OP_GET_GLOBAL, "GET_GLOBAL", 97},
    {OP_GET_FIELD, "GET_FIELD", 52},     {OP_SET_GLOBAL, "SET_GLOBAL", 65},
    {OP_SET_UPVALUE, "SET_UPVALUE", 0},  {OP_SET_FIELD, "SET_FIELD", 24},
    {OP_NEW_TABLE, "NEW_TABLE", 32},     {OP_ADD, "ADD", 56},
    {OP_SUB, "SUB", 56},                 {OP_MUL, "MUL", 56},
    {OP_DIV, "DIV", 56},                 {OP_INT_DIV, "INT_DIV", 56},
    {OP_MOD, "MOD", 56},                 {OP_SHIFT_LEFT, "SHIFT_LEFT", 56},
    {OP_SHIFT_RIGHT, "SHIFT_RIGHT", 56}, {OP_BIT_OR, "BIT_OR", 56},
    {OP_BIT_AND, "BIT_AND", 56},         {OP_BIT_XOR, "BIT_XOR", 56},
    {OP_POW, "POW", 56},                 {OP_NEGATE, "NEGATE", 36},
    {OP_LOGICAL_NOT, "LOGICAL_NOT", 36}, {OP_BIT_NOT, "BIT_NOT", 36},
    {OP_CONCAT, "CONCAT", 52},           {OP_JUMP, "JUMP", 3},
    {OP_TEST_EQ, "TEST_EQ", 152},        {OP_TEST_LT, "TEST_LT", 152},
    {OP_TEST_LE, "TEST_LE", 152},        {OP_TEST_TRUTH, "TEST_TRUTH", 164},
    {OP_CALL, "CALL", 0},                {OP_TAIL_CALL, "TAIL_CALL", 0},
    {OP_RETURN, "RETURN", 0},            {OP_NUM_FOR_LOOP, "NUM_FOR_LOOP", 2},
    {OP_GEN_FOR_LOOP, "GEN_FOR_LOOP", 128}, {OP_GEN_FOR_PREP, "GEN_FOR_PREP", 2},
    {OP_STORE_LIST, "STORE_LIST", 1},    {OP_STORE_LIST_OPEN, "STORE_LIST_OPEN", 1},
    {OP_CLOSE_UPVALUES, "CLOSE_UPVALUES", 0}, {OP_MAKE_CLOSURE, "MAKE_CLOSURE", 33},
};

TEST(OpcodeList, NumbersNamesAndModeBytesAreTheFormats) {
    ASSERT_EQ(kOpcodeCount, std::size(kFormat));
    for (uint32_t n = 0; n < std::size(kFormat); ++n) {
        const OpcodeCase& c = kFormat[n];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.op, n);
        EXPECT_STREQ(kOpcodeNames[c.op], c.name);
        EXPECT_EQ(kOpcodeModes[c.op], c.modeByte);
    }
}

TEST(OpcodeList, FieldKindsAgreeWithTheModeBits) {
    for (uint32_t op = 0; op < kOpcodeCount; ++op) {
        SCOPED_TRACE(kOpcodeNames[op]);
        const OperandKinds k = kOpcodeOperands[op];
        const uint8_t form = OpcodeForm(op);
        // A register B or an RK B/C is written as one; a constant Bx too.
        if (OpcodeHas(op, kModeBIsRegister)) {
            EXPECT_EQ(k.b, OperandKind::Register);
        }
        if (OpcodeHas(op, kModeBIsRK)) {
            EXPECT_EQ(k.b, OperandKind::RK);
        }
        if (OpcodeHas(op, kModeCIsRK)) {
            EXPECT_EQ(k.c, OperandKind::RK);
        }
        if (form == kModeABx && OpcodeHas(op, kModeBxIsConstant)) {
            EXPECT_EQ(k.b, OperandKind::Constant);
        }
        // Only ABC instructions have a C field; jumps and loops an offset.
        EXPECT_EQ(k.c == OperandKind::None, form != kModeABC);
        EXPECT_EQ(k.b == OperandKind::Offset, form == kModeAsBx || form == kModeJ);
    }
}

}  // namespace
}  // namespace kal::test
