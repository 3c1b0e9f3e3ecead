// The interpreter's form of a prototype's code: one record per instruction
// with its fields taken apart once at load time, and specialised forms for
// the hot arithmetic and comparisons whose operand kinds are known then.
// The bytecode words stay in Proto::code for the debug interface.
#pragma once

#include <cstdint>

namespace kal {

struct Proto;
struct ScriptState;

struct DecodedInstruction {
    uint8_t op;      // an Opcode, or one of the forms below
    uint8_t a;
    uint16_t b;      // the B field; specialised forms: byte offset of the operand
    uint16_t c;      // the C field; specialised forms: byte offset of the operand
    uint16_t flags;  // JUMP: the two jump flag bits; specialised forms and NUM_FOR_LOOP: byte offset of R(A)
    // Bx; for jumps (JUMP, NUM_FOR_LOOP, GEN_FOR_PREP) the offset and for test
    // instructions the following JUMP's offset, in bytes of decoded code.
    int32_t x;
    // GET_GLOBAL, SET_GLOBAL: the hash node of the globals table where the
    // name was last found (checked before use; any value is safe). Also
    // pads the record to 16 bytes: positions are a shift away.
    uint32_t cache;
};
static_assert(sizeof(DecodedInstruction) == 16);
// Specialised forms address registers from the frame's base and number
// constants from the constant array by these byte offsets (index x 16).

// Specialised forms (R: register, N: number constant, S: string constant).
enum : uint8_t {
    kOpNop = 64,  // opcodes 42..63
    kOpAddRR, kOpAddRN, kOpAddNR,
    kOpSubRR, kOpSubRN, kOpSubNR,
    kOpMulRR, kOpMulRN, kOpMulNR,
    kOpLtRR, kOpLtRN, kOpLtNR,
    kOpLeRR, kOpLeRN, kOpLeNR,
    kOpEqRR, kOpEqRN, kOpEqNR,
    kOpGetFieldS,  // GET_FIELD with a string constant key (c: its index)
    kOpSetFieldS,  // SET_FIELD with a string constant key (b: its index)
    kDecodedOpCount  // decoded opcodes are below this
};

// Builds p->exec from the verified p->code.
void DecodeProto(ScriptState* L, Proto* p);

}  // namespace kal
