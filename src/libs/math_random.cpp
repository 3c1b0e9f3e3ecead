// Rnd, RndF and the generator behind them.
#include "libs/math_random.h"

#include <cstdlib>

#include "commands/args.h"
#include "libs/math_commands.h"
#include "vm/convert.h"

namespace kal {

namespace {

// Keeps one process-wide 48-bit generator state and turns it into script results. SeedRandom sets
// the state, NextRandom advances it and returns a fraction, and both commands draw through
// NextRandom, so they share a single sequence.
constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kAddend = 11;
constexpr uint64_t kMask48 = (1ULL << 48) - 1;

struct Generator {
    uint16_t x[3] = {0x330E, 0, 0};  // x0 least significant
    uint64_t a = kMultiplier;
    uint64_t c = kAddend;
};

Generator g_random;

}  // namespace

void SeedRandom(uint32_t seconds) {
    g_random.x[0] = 0x330E;
    g_random.x[1] = static_cast<uint16_t>(seconds & 0xFFFF);
    g_random.x[2] = static_cast<uint16_t>(seconds >> 16);
    g_random.a = kMultiplier;
    g_random.c = kAddend;
    std::srand(seconds);
}

double NextRandom() {
    uint64_t x = g_random.x[0] | static_cast<uint64_t>(g_random.x[1]) << 16 | static_cast<uint64_t>(g_random.x[2]) << 32;
    // The product can pass 64 bits, but unsigned wrap-around keeps the low 48 bits right. Seed 0
    // starts at X = 0x330E = 13070 and steps to 48083817484545, a fraction of about 0.1708.
    x = (g_random.a * x + g_random.c) & kMask48;
    g_random.x[0] = static_cast<uint16_t>(x);
    g_random.x[1] = static_cast<uint16_t>(x >> 16);
    g_random.x[2] = static_cast<uint16_t>(x >> 32);
    return g_random.x[2] * 0x1p-16 + g_random.x[1] * 0x1p-32 + g_random.x[0] * 0x1p-48;
}

int CmdRnd(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int32_t n = TruncToInt32(CheckNumber(L, 1));
    if (n == 0) return kErrDivisionByZero;
    if (n < 0) return kErrWrongUsage;
    // Results run from 0 to n - 1: a fraction of 0.1708 with n = 10 gives 1.
    PushNumber(L, static_cast<double>(static_cast<int64_t>(NextRandom() * n)));
    return 1;
}

int CmdRndF(ScriptState* L) {
    CheckArgs(L, 0, 0);
    PushNumber(L, NextRandom());
    return 1;
}

}  // namespace kal
