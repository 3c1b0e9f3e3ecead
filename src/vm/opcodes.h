// The instruction set: opcode numbers, their mode bytes, and the field
// layout of a 32-bit instruction word. Shared by the interpreter, the
// verifier, the debug interface and the toolchain.
#pragma once

#include <cstdint>

namespace kal {

enum Opcode : uint8_t {
    OP_COPY = 0,
    OP_LOAD_CONST,
    OP_LOAD_INT,
    OP_LOAD_NILS,
    OP_GET_UPVALUE,
    OP_GET_GLOBAL,
    OP_GET_FIELD,
    OP_SET_GLOBAL,
    OP_SET_UPVALUE,
    OP_SET_FIELD,
    OP_NEW_TABLE,
    OP_ADD,
    OP_SUB,
    OP_MUL,
    OP_DIV,
    OP_INT_DIV,
    OP_MOD,
    OP_SHIFT_LEFT,
    OP_SHIFT_RIGHT,
    OP_BIT_OR,
    OP_BIT_AND,
    OP_BIT_XOR,
    OP_POW,
    OP_NEGATE,
    OP_LOGICAL_NOT,
    OP_BIT_NOT,
    OP_CONCAT,
    OP_JUMP,
    OP_TEST_EQ,
    OP_TEST_LT,
    OP_TEST_LE,
    OP_TEST_TRUTH,
    OP_CALL,
    OP_TAIL_CALL,
    OP_RETURN,
    OP_NUM_FOR_LOOP,
    OP_GEN_FOR_LOOP,
    OP_GEN_FOR_PREP,
    OP_STORE_LIST,
    OP_STORE_LIST_OPEN,
    OP_CLOSE_UPVALUES,
    OP_MAKE_CLOSURE,
    kOpcodeCount  // 42; opcodes 42..63 are undefined
};

// Mode byte bits.
enum : uint8_t {
    kModeABC = 0,
    kModeABx = 1,
    kModeAsBx = 2,
    kModeJ = 3,
    kModeMask = 3,
    kModeBIsRegister = 1 << 2,
    kModeBIsRK = 1 << 3,
    kModeCIsRK = 1 << 4,
    kModeSetsA = 1 << 5,
    kModeBxIsConstant = 1 << 6,
    kModeTest = 1 << 7,
};

inline constexpr uint8_t kOpcodeModes[kOpcodeCount] = {
    36, 97, 32, 36, 32, 97, 52, 65, 0,  24, 32, 56, 56, 56,
    56, 56, 56, 56, 56, 56, 56, 56, 56, 36, 36, 36, 52, 3,
    152, 152, 152, 164, 0, 0, 0, 2, 128, 2, 1, 1, 0, 33,
};

inline constexpr const char* kOpcodeNames[kOpcodeCount] = {
    "COPY", "LOAD_CONST", "LOAD_INT", "LOAD_NILS", "GET_UPVALUE", "GET_GLOBAL",
    "GET_FIELD", "SET_GLOBAL", "SET_UPVALUE", "SET_FIELD", "NEW_TABLE", "ADD",
    "SUB", "MUL", "DIV", "INT_DIV", "MOD", "SHIFT_LEFT", "SHIFT_RIGHT", "BIT_OR",
    "BIT_AND", "BIT_XOR", "POW", "NEGATE", "LOGICAL_NOT", "BIT_NOT", "CONCAT",
    "JUMP", "TEST_EQ", "TEST_LT", "TEST_LE", "TEST_TRUTH", "CALL", "TAIL_CALL",
    "RETURN", "NUM_FOR_LOOP", "GEN_FOR_LOOP", "GEN_FOR_PREP", "STORE_LIST",
    "STORE_LIST_OPEN", "CLOSE_UPVALUES", "MAKE_CLOSURE",
};

// Operand limits.
inline constexpr int kMaxRegisters = 250;     // register count limit; RK >= 250 is a constant
inline constexpr int kRKConstantBase = 250;
inline constexpr uint32_t kMaxBx = (1u << 18) - 1;
inline constexpr int32_t kSBxBias = 131071;
inline constexpr int32_t kSJBias = 8388607;
inline constexpr uint32_t kJumpGosubFlag = 1u << 31;  // bit 31 set, bit 30 clear: push return address
inline constexpr int kStoreListBlock = 32;

// Field access: opcode bits 0-5, C bits 6-14, B bits 15-23, A bits 24-31,
// Bx bits 6-23, sJ bits 6-29 (JUMP only), jump flags bits 30-31.
constexpr uint32_t GetOpcode(uint32_t i) { return i & 0x3F; }
constexpr uint32_t GetA(uint32_t i) { return i >> 24; }
constexpr uint32_t GetB(uint32_t i) { return (i >> 15) & 0x1FF; }
constexpr uint32_t GetC(uint32_t i) { return (i >> 6) & 0x1FF; }
constexpr uint32_t GetBx(uint32_t i) { return (i >> 6) & 0x3FFFF; }
constexpr int32_t GetSBx(uint32_t i) { return static_cast<int32_t>(GetBx(i)) - kSBxBias; }
constexpr int32_t GetSJ(uint32_t i) { return static_cast<int32_t>((i >> 6) & 0xFFFFFF) - kSJBias; }
constexpr uint32_t GetJumpFlags(uint32_t i) { return i >> 30; }

constexpr uint32_t EncodeABC(uint32_t op, uint32_t a, uint32_t b, uint32_t c) {
    return (op & 0x3F) | ((c & 0x1FF) << 6) | ((b & 0x1FF) << 15) | ((a & 0xFF) << 24);
}
constexpr uint32_t EncodeABx(uint32_t op, uint32_t a, uint32_t bx) {
    return (op & 0x3F) | ((bx & 0x3FFFF) << 6) | ((a & 0xFF) << 24);
}
constexpr uint32_t EncodeAsBx(uint32_t op, uint32_t a, int32_t sbx) {
    return EncodeABx(op, a, static_cast<uint32_t>(sbx + kSBxBias));
}
// flags: the two jump flag bits (2 = push a gosub return address).
constexpr uint32_t EncodeJump(int32_t sj, uint32_t flags = 0) {
    return OP_JUMP | ((static_cast<uint32_t>(sj + kSJBias) & 0xFFFFFF) << 6) | ((flags & 3) << 30);
}

}  // namespace kal
