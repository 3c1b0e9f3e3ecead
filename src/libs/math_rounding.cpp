// Rounding, splitting, clamping and wrapping of numbers.
#include <cmath>
#include <cstring>

#include "commands/args.h"
#include "libs/math_commands.h"
#include "vm/convert.h"

namespace kal {

int32_t RoundToInt32(double x) {
    // 1.5 x 2^52: adding it leaves no fraction bits, so the addition itself
    // rounds to nearest with ties to even; the integer sits in the low bits.
    volatile double shifted = x + 6755399441055744.0;
    double d = shifted;
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

int CmdInt(ScriptState* L) {
    CheckArgs(L, 1, 1);
    PushNumber(L, TruncToInt32(CheckNumber(L, 1)));
    return 1;
}

int CmdFrac(ScriptState* L) {
    CheckArgs(L, 1, 1);
    double whole;
    PushNumber(L, std::modf(CheckNumber(L, 1), &whole));
    return 1;
}

int CmdRound(ScriptState* L) {
    CheckArgs(L, 1, 1);
    PushNumber(L, RoundToInt32(CheckNumber(L, 1)));
    return 1;
}

int CmdSgn(ScriptState* L) {
    CheckArgs(L, 1, 1);
    double x = CheckNumber(L, 1);
    PushNumber(L, x > 0 ? 1 : x < 0 ? -1 : 0);
    return 1;
}

int CmdFrExp(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int e = 0;
    double m = std::frexp(CheckNumber(L, 1), &e);
    PushNumber(L, m);
    PushNumber(L, e);
    return 2;
}

int CmdLdExp(ScriptState* L) {
    CheckArgs(L, 2, 2);
    double m = CheckNumber(L, 1);
    int e = TruncToInt32(CheckNumber(L, 2));
    PushNumber(L, std::ldexp(m, e));
    return 1;
}

int CmdLimit(ScriptState* L) {
    CheckArgs(L, 3, 3);
    double x = CheckNumber(L, 1);
    double low = CheckNumber(L, 2);
    double high = CheckNumber(L, 3);
    PushNumber(L, x < low ? low : x > high ? high : x);
    return 1;
}

// One wrap step: a value below the range comes in from the top, a value at
// or above the top from the bottom.
int CmdWrap(ScriptState* L) {
    CheckArgs(L, 3, 3);
    double x = CheckNumber(L, 1);
    double low = CheckNumber(L, 2);
    double high = CheckNumber(L, 3);
    PushNumber(L, x < low ? high + (x - low) : x >= high ? low + (x - high) : x);
    return 1;
}

}  // namespace kal
