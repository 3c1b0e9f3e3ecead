// The math library's command handlers (the table is in math_library.cpp).
#pragma once

#include <cstdint>

#include "vm/api.h"

namespace kal {

// Elementary functions and arithmetic (math_functions.cpp).
int CmdAbs(ScriptState* L);
int CmdSin(ScriptState* L);
int CmdCos(ScriptState* L);
int CmdTan(ScriptState* L);
int CmdASin(ScriptState* L);
int CmdACos(ScriptState* L);
int CmdATan(ScriptState* L);
int CmdATan2(ScriptState* L);
int CmdCeil(ScriptState* L);
int CmdFloor(ScriptState* L);
int CmdSqrt(ScriptState* L);
int CmdPow(ScriptState* L);
int CmdExp(ScriptState* L);
int CmdLn(ScriptState* L);
int CmdLd(ScriptState* L);
int CmdLog(ScriptState* L);
int CmdDeg(ScriptState* L);
int CmdRad(ScriptState* L);
int CmdAdd(ScriptState* L);
int CmdSub(ScriptState* L);
int CmdMul(ScriptState* L);
int CmdDiv(ScriptState* L);
int CmdMod(ScriptState* L);
int CmdRt(ScriptState* L);
int CmdMin(ScriptState* L);
int CmdMax(ScriptState* L);

// Rounding, clamping and wrapping (math_rounding.cpp).
int CmdInt(ScriptState* L);
int CmdFrac(ScriptState* L);
int CmdRound(ScriptState* L);
int CmdSgn(ScriptState* L);
int CmdFrExp(ScriptState* L);
int CmdLdExp(ScriptState* L);
int CmdLimit(ScriptState* L);
int CmdWrap(ScriptState* L);
// Round half to even as a 32-bit signed integer (exact for |x| < 2^31).
int32_t RoundToInt32(double x);

// 32-bit integer and bit operations (math_bits.cpp).
int CmdShl(ScriptState* L);
int CmdShr(ScriptState* L);
int CmdSar(ScriptState* L);
int CmdRol(ScriptState* L);
int CmdRor(ScriptState* L);
int CmdBitSet(ScriptState* L);
int CmdBitClear(ScriptState* L);
int CmdBitTest(ScriptState* L);
int CmdBitXor(ScriptState* L);
int CmdBitComplement(ScriptState* L);
int CmdCast(ScriptState* L);

// Random numbers (math_random.cpp).
int CmdRnd(ScriptState* L);
int CmdRndF(ScriptState* L);

}  // namespace kal
