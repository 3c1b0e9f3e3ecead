// How each opcode's fields are written in assembly text: which fields an
// instruction shows and in what notation (registers, constants, upvalues,
// prototypes, plain numbers, jump targets).
#pragma once

#include <cstdint>

#include "vm/opcodes.h"

namespace kal::assembly {

enum class Operand : uint8_t {
    None,
    Reg,      // rN
    Num,      // plain number
    RK,       // rN below 250, kN (constant N - 250) from 250 on
    Upvalue,  // uN
    Const,    // kN (Bx)
    Proto,    // pN (Bx)
    Target,   // label or raw +N / -N offset (sBx, relative to the next instruction)
};

struct Layout {
    Operand a, b, c;  // for ABx / AsBx forms b is the Bx / sBx field and c is None
};

inline Layout LayoutOf(uint32_t op) {
    using O = Operand;
    switch (op) {
        case OP_COPY: case OP_LOAD_NILS: case OP_NEGATE: case OP_LOGICAL_NOT: case OP_BIT_NOT:
        case OP_TEST_TRUTH:
            return {O::Reg, O::Reg, O::Num};
        case OP_LOAD_CONST: case OP_GET_GLOBAL: case OP_SET_GLOBAL:
            return {O::Reg, O::Const, O::None};
        case OP_LOAD_INT: case OP_NEW_TABLE: case OP_CALL: case OP_TAIL_CALL: case OP_RETURN:
        case OP_GEN_FOR_LOOP: case OP_CLOSE_UPVALUES:
            return {O::Reg, O::Num, O::Num};
        case OP_GET_UPVALUE: case OP_SET_UPVALUE:
            return {O::Reg, O::Upvalue, O::Num};
        case OP_GET_FIELD: case OP_CONCAT:
            return {O::Reg, O::Reg, O::RK};
        case OP_SET_FIELD: case OP_ADD: case OP_SUB: case OP_MUL: case OP_DIV: case OP_INT_DIV:
        case OP_MOD: case OP_SHIFT_LEFT: case OP_SHIFT_RIGHT: case OP_BIT_OR: case OP_BIT_AND:
        case OP_BIT_XOR: case OP_POW:
            return {O::Reg, O::RK, O::RK};
        case OP_TEST_EQ: case OP_TEST_LT: case OP_TEST_LE:
            return {O::Num, O::RK, O::RK};
        case OP_NUM_FOR_LOOP: case OP_GEN_FOR_PREP:
            return {O::Reg, O::Target, O::None};
        case OP_STORE_LIST: case OP_STORE_LIST_OPEN:
            return {O::Reg, O::Num, O::None};
        case OP_MAKE_CLOSURE:
            return {O::Reg, O::Proto, O::None};
        default:  // JUMP has its own form
            return {O::None, O::None, O::None};
    }
}

}  // namespace kal::assembly
