// The math library: its command table and open routine (its constants
// are plain data in format/math_constants.cpp, shared with the compiler).
#include <ctime>

#include "commands/library_list.h"
#include "format/player_constants.h"
#include "libs/math_commands.h"
#include "libs/math_random.h"

namespace kal {
namespace {

// Ties the script-visible math command names to their handlers and describes the library to the
// rest of the player. The descriptor at the end joins the table, the constants and the open
// routine, which seeds the random generator before it hands over to the standard opening. The null
// pair closes the table, so new commands belong above it.
constexpr CommandEntry kCommands[] = {
    {"Abs", CmdAbs},
    {"Sin", CmdSin},
    {"Cos", CmdCos},
    {"Tan", CmdTan},
    {"ASin", CmdASin},
    {"ACos", CmdACos},
    {"ATan", CmdATan},
    {"ATan2", CmdATan2},
    {"Ceil", CmdCeil},
    {"Floor", CmdFloor},
    {"Sqrt", CmdSqrt},
    {"Pow", CmdPow},
    {"Exp", CmdExp},
    {"Ln", CmdLn},
    {"Ld", CmdLd},
    {"Log", CmdLog},
    {"Deg", CmdDeg},
    {"Rad", CmdRad},
    {"Add", CmdAdd},
    {"Sub", CmdSub},
    {"Mul", CmdMul},
    {"Div", CmdDiv},
    {"Mod", CmdMod},
    {"Rt", CmdRt},
    {"Min", CmdMin},
    {"Max", CmdMax},
    {"Int", CmdInt},
    {"Frac", CmdFrac},
    {"Round", CmdRound},
    {"Sgn", CmdSgn},
    {"FrExp", CmdFrExp},
    {"LdExp", CmdLdExp},
    {"Limit", CmdLimit},
    {"Wrap", CmdWrap},
    {"Shl", CmdShl},
    {"Shr", CmdShr},
    {"Sar", CmdSar},
    {"Rol", CmdRol},
    {"Ror", CmdRor},
    {"BitSet", CmdBitSet},
    {"BitClear", CmdBitClear},
    {"BitTest", CmdBitTest},
    {"BitXor", CmdBitXor},
    {"BitComplement", CmdBitComplement},
    {"Cast", CmdCast},
    {"Rnd", CmdRnd},
    {"RndF", CmdRndF},
    {nullptr, nullptr},
};

ErrorCode OpenMathLibrary(ScriptState* L, const LibraryDescriptor& library) {
    // Whole seconds are the seed, so two opens within the same second start the same random
    // sequence.
    SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
    return OpenStandardLibrary(L, library);
}

}  // namespace

// A const at namespace scope has internal linkage by default; extern makes the descriptor
// reachable from other source files.
extern const LibraryDescriptor kMathLibrary = {"math", OpenMathLibrary, kCommands, kMathConstants};

}  // namespace kal
