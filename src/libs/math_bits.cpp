// Shifts, rotations, single bits and width casts of 32-bit values.
// Inputs come from CheckInteger (a negative number gives its two's
// complement pattern); results are unsigned unless said otherwise.
#include "commands/args.h"
#include "libs/math_commands.h"
#include "vm/convert.h"

namespace kal {

namespace {
constexpr int kWidthLong = 1;
constexpr int kWidthWord = 6;
constexpr int kWidthByte = 7;

uint32_t Bits(ScriptState* L, int n) { return static_cast<uint32_t>(CheckInteger(L, n)); }

// The shift count of Shl and Shr: truncated to 64 bits, then mod 32.
unsigned ShiftCount64(double n) {
    int64_t v = (n > -9223372036854775808.0 - 1 && n < 9223372036854775808.0) ? static_cast<int64_t>(n) : INT64_MIN;
    return static_cast<unsigned>(v & 31);
}

int PushUnsigned(ScriptState* L, uint32_t v) {
    PushNumber(L, v);
    return 1;
}

uint32_t RotateLeft(uint32_t v, unsigned n, unsigned width) {
    uint32_t mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    v &= mask;
    n %= width;
    if (n == 0) return v;
    return ((v << n) | (v >> (width - n))) & mask;
}

// Rol (left) or Ror: a, n [, width]; for the short widths n counts modulo
// the width, so any amount is a whole number of single steps.
int Rotate(ScriptState* L, bool left) {
    CheckArgs(L, 2, 3);
    uint32_t a = Bits(L, 1);
    int32_t n = TruncToInt32(CheckNumber(L, 2));
    int width = TruncToInt32(OptNumber(L, 3, kWidthLong));
    unsigned bits;
    if (width == kWidthLong) bits = 32;
    else if (width == kWidthWord) bits = 16;
    else if (width == kWidthByte) bits = 8;
    else return kErrWrongUsage;
    unsigned steps = static_cast<unsigned>(n) & (bits - 1);
    if (!left) steps = (bits - steps) & (bits - 1);
    return PushUnsigned(L, RotateLeft(a, steps, bits));
}

// BitSet, BitClear, BitTest: a, bit with bit 0..31.
int WithBit(ScriptState* L, uint32_t* a, uint32_t* mask) {
    CheckArgs(L, 2, 2);
    *a = Bits(L, 1);
    int32_t bit = TruncToInt32(CheckNumber(L, 2));
    if (bit < 0 || bit > 31) return kErrWrongUsage;
    *mask = 1u << bit;
    return 0;
}

}  // namespace

int CmdShl(ScriptState* L) {
    CheckArgs(L, 2, 2);
    uint32_t a = Bits(L, 1);
    return PushUnsigned(L, a << ShiftCount64(CheckNumber(L, 2)));
}

int CmdShr(ScriptState* L) {
    CheckArgs(L, 2, 2);
    uint32_t a = Bits(L, 1);
    return PushUnsigned(L, a >> ShiftCount64(CheckNumber(L, 2)));
}

int CmdSar(ScriptState* L) {
    CheckArgs(L, 2, 2);
    int32_t a = CheckInteger(L, 1);
    unsigned n = static_cast<unsigned>(TruncToInt32(CheckNumber(L, 2))) & 31;
    PushNumber(L, a >> n);
    return 1;
}

int CmdRol(ScriptState* L) { return Rotate(L, true); }
int CmdRor(ScriptState* L) { return Rotate(L, false); }

int CmdBitSet(ScriptState* L) {
    uint32_t a, mask;
    if (ErrorCode e = WithBit(L, &a, &mask)) return e;
    return PushUnsigned(L, a | mask);
}

int CmdBitClear(ScriptState* L) {
    uint32_t a, mask;
    if (ErrorCode e = WithBit(L, &a, &mask)) return e;
    return PushUnsigned(L, a & ~mask);
}

int CmdBitTest(ScriptState* L) {
    uint32_t a, mask;
    if (ErrorCode e = WithBit(L, &a, &mask)) return e;
    PushNumber(L, (a & mask) ? 1 : 0);
    return 1;
}

int CmdBitXor(ScriptState* L) {
    CheckArgs(L, 2, 2);
    uint32_t a = Bits(L, 1);
    return PushUnsigned(L, a ^ Bits(L, 2));
}

int CmdBitComplement(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return PushUnsigned(L, ~Bits(L, 1));
}

int CmdCast(ScriptState* L) {
    CheckArgs(L, 3, 3);
    uint32_t a = Bits(L, 1);
    bool isSigned = CheckNumber(L, 2) != 0;
    int width = TruncToInt32(CheckNumber(L, 3));
    double result;
    if (width == kWidthLong) {
        result = isSigned ? static_cast<double>(static_cast<int32_t>(a)) : a;
    } else if (width == kWidthWord) {
        result = isSigned ? static_cast<double>(static_cast<int16_t>(a & 0xFFFF)) : (a & 0xFFFF);
    } else if (width == kWidthByte) {
        result = isSigned ? static_cast<double>(static_cast<int8_t>(a & 0xFF)) : (a & 0xFF);
    } else {
        return kErrWrongUsage;
    }
    PushNumber(L, result);
    return 1;
}

}  // namespace kal
