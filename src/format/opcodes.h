// The instruction set and the layout of a 32-bit instruction word. One
// list, KAL_OPCODES, gives every opcode its number (its place in the list),
// its name, its mode byte (built from the named bits below) and what each
// of its fields holds; the enum and the tables below are generated from
// it. Shared by the interpreter, the verifier, the debug interface and the
// toolchain (assembler, disassembler, compiler).
#pragma once

#include <cstdint>

namespace kal {

// Mode byte: bits 0-1 the operand form, the bits above describe the fields.
inline constexpr uint8_t kModeABC = 0;
inline constexpr uint8_t kModeABx = 1;
inline constexpr uint8_t kModeAsBx = 2;
inline constexpr uint8_t kModeJ = 3;  // the 24-bit jump
inline constexpr uint8_t kModeMask = 3;
inline constexpr uint8_t kModeBIsRegister = 1 << 2;
inline constexpr uint8_t kModeBIsRK = 1 << 3;
inline constexpr uint8_t kModeCIsRK = 1 << 4;
inline constexpr uint8_t kModeSetsA = 1 << 5;
inline constexpr uint8_t kModeBxIsConstant = 1 << 6;
inline constexpr uint8_t kModeTest = 1 << 7;  // the next instruction is a JUMP taken conditionally

// What an instruction field holds, as the assembler writes it. For the ABx
// and AsBx forms the second field is Bx or sBx and the third is None.
enum class OperandKind : uint8_t {
    None,
    Register,  // R(n)
    Number,    // a plain number
    RK,        // R(n) below 250, the constant K(n - 250) from 250 on
    Upvalue,   // U(n)
    Constant,  // K(Bx)
    Proto,     // nested prototype Bx
    Offset,    // a jump distance, relative to the next instruction
};

// The instruction set, one row per opcode in opcode order:
// X(name, mode byte, kind of A, kind of B or Bx/sBx, kind of C).
#define KAL_OPCODES(X)                                                                                  \
    X(COPY, kModeABC | kModeBIsRegister | kModeSetsA, Register, Register, Number)                       \
    X(LOAD_CONST, kModeABx | kModeSetsA | kModeBxIsConstant, Register, Constant, None)                   \
    X(LOAD_INT, kModeABC | kModeSetsA, Register, Number, Number)                                        \
    X(LOAD_NILS, kModeABC | kModeBIsRegister | kModeSetsA, Register, Register, Number)                   \
    X(GET_UPVALUE, kModeABC | kModeSetsA, Register, Upvalue, Number)                                    \
    X(GET_GLOBAL, kModeABx | kModeSetsA | kModeBxIsConstant, Register, Constant, None)                   \
    X(GET_FIELD, kModeABC | kModeBIsRegister | kModeCIsRK | kModeSetsA, Register, Register, RK)         \
    X(SET_GLOBAL, kModeABx | kModeBxIsConstant, Register, Constant, None)                                \
    X(SET_UPVALUE, kModeABC, Register, Upvalue, Number)                                                 \
    X(SET_FIELD, kModeABC | kModeBIsRK | kModeCIsRK, Register, RK, RK)                                  \
    X(NEW_TABLE, kModeABC | kModeSetsA, Register, Number, Number)                                       \
    X(ADD, kModeABC | kModeBIsRK | kModeCIsRK | kModeSetsA, Register, RK, RK)                           \
    X(SUB, kModeABC | kModeBIsRK | kModeCIsRK | kModeSetsA, Register, RK, RK)                           \
    X(MUL, kModeABC | kModeBIsRK | kModeCIsRK | kModeSetsA, Register, RK, RK)                           \
    X(DIV, kModeABC | kModeBIsRK | kModeCIsRK | kModeSetsA, Register, RK, RK)                           \
    X(INT_DIV, kModeABC | kModeBIsRK | kModeCIsRK | kModeSetsA, Register, RK, RK)                       \
    X(MOD, kModeABC | kModeBIsRK | kModeCIsRK | kModeSetsA, Register, RK, RK)                           \
    X(SHIFT_LEFT, kModeABC | kModeBIsRK | kModeCIsRK | kModeSetsA, Register, RK, RK)                    \
    X(SHIFT_RIGHT, kModeABC | kModeBIsRK | kModeCIsRK | kModeSetsA, Register, RK, RK)                   \
    X(BIT_OR, kModeABC | kModeBIsRK | kModeCIsRK | kModeSetsA, Register, RK, RK)                        \
    X(BIT_AND, kModeABC | kModeBIsRK | kModeCIsRK | kModeSetsA, Register, RK, RK)                       \
    X(BIT_XOR, kModeABC | kModeBIsRK | kModeCIsRK | kModeSetsA, Register, RK, RK)                       \
    X(POW, kModeABC | kModeBIsRK | kModeCIsRK | kModeSetsA, Register, RK, RK)                           \
    X(NEGATE, kModeABC | kModeBIsRegister | kModeSetsA, Register, Register, Number)                     \
    X(LOGICAL_NOT, kModeABC | kModeBIsRegister | kModeSetsA, Register, Register, Number)                \
    X(BIT_NOT, kModeABC | kModeBIsRegister | kModeSetsA, Register, Register, Number)                    \
    X(CONCAT, kModeABC | kModeBIsRegister | kModeCIsRK | kModeSetsA, Register, Register, RK)            \
    X(JUMP, kModeJ, None, Offset, None)                                                                 \
    X(TEST_EQ, kModeABC | kModeBIsRK | kModeCIsRK | kModeTest, Number, RK, RK)                          \
    X(TEST_LT, kModeABC | kModeBIsRK | kModeCIsRK | kModeTest, Number, RK, RK)                          \
    X(TEST_LE, kModeABC | kModeBIsRK | kModeCIsRK | kModeTest, Number, RK, RK)                          \
    X(TEST_TRUTH, kModeABC | kModeBIsRegister | kModeSetsA | kModeTest, Register, Register, Number)     \
    X(CALL, kModeABC, Register, Number, Number)                                                         \
    X(TAIL_CALL, kModeABC, Register, Number, Number)                                                    \
    X(RETURN, kModeABC, Register, Number, Number)                                                       \
    X(NUM_FOR_LOOP, kModeAsBx, Register, Offset, None)                                                  \
    X(GEN_FOR_LOOP, kModeABC | kModeTest, Register, Number, Number)                                     \
    X(GEN_FOR_PREP, kModeAsBx, Register, Offset, None)                                                  \
    X(STORE_LIST, kModeABx, Register, Number, None)                                                     \
    X(STORE_LIST_OPEN, kModeABx, Register, Number, None)                                                \
    X(CLOSE_UPVALUES, kModeABC, Register, Number, Number)                                               \
    X(MAKE_CLOSURE, kModeABx | kModeSetsA, Register, Proto, None)

enum Opcode : uint8_t {
#define KAL_OPCODE_ENUM(name, mode, a, b, c) OP_##name,
    KAL_OPCODES(KAL_OPCODE_ENUM)
#undef KAL_OPCODE_ENUM
    kOpcodeCount  // opcodes from here to 63 are undefined
};

inline constexpr uint8_t kOpcodeModes[kOpcodeCount] = {
#define KAL_OPCODE_MODE(name, mode, a, b, c) static_cast<uint8_t>(mode),
    KAL_OPCODES(KAL_OPCODE_MODE)
#undef KAL_OPCODE_MODE
};

inline constexpr const char* kOpcodeNames[kOpcodeCount] = {
#define KAL_OPCODE_NAME(name, mode, a, b, c) #name,
    KAL_OPCODES(KAL_OPCODE_NAME)
#undef KAL_OPCODE_NAME
};

struct OperandKinds {
    OperandKind a, b, c;
};
inline constexpr OperandKinds kOpcodeOperands[kOpcodeCount] = {
#define KAL_OPCODE_OPERANDS(name, mode, a, b, c) {OperandKind::a, OperandKind::b, OperandKind::c},
    KAL_OPCODES(KAL_OPCODE_OPERANDS)
#undef KAL_OPCODE_OPERANDS
};

// The operand form (kModeABC ... kModeJ) and the mode bits of an opcode
// below kOpcodeCount.
constexpr uint8_t OpcodeForm(uint32_t op) { return kOpcodeModes[op] & kModeMask; }
constexpr bool OpcodeHas(uint32_t op, uint8_t bits) { return (kOpcodeModes[op] & bits) != 0; }

// Operand limits.
inline constexpr int kMaxRegisters = 250;     // register count limit; RK >= 250 is a constant
inline constexpr int kRKConstantBase = 250;
inline constexpr uint32_t kMaxBx = (1u << 18) - 1;
inline constexpr int32_t kSBxBias = 131071;
inline constexpr int32_t kSJBias = 8388607;
// The two jump flags (bits 30-31 of a JUMP): bit 31 set and bit 30 clear
// pushes a gosub return address.
inline constexpr uint32_t kJumpGosub = 2;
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
// flags: the two jump flag bits (kJumpGosub = push a gosub return address).
constexpr uint32_t EncodeJump(int32_t sj, uint32_t flags = 0) {
    return OP_JUMP | ((static_cast<uint32_t>(sj + kSJBias) & 0xFFFFFF) << 6) | ((flags & 3) << 30);
}

}  // namespace kal
