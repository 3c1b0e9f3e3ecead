// The math library: its command table, constants and open routine.
#include <ctime>

#include "commands/library_list.h"
#include "libs/math_commands.h"
#include "libs/math_random.h"

namespace kal {
namespace {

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

constexpr ConstantEntry kConstants[] = {
    {"PI", nullptr, 3.141592653589793},
    {nullptr, nullptr, 0},
};

ErrorCode OpenMathLibrary(ScriptState* L, const LibraryDescriptor& library) {
    SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
    return OpenStandardLibrary(L, library);
}

}  // namespace

extern const LibraryDescriptor kMathLibrary = {"math", OpenMathLibrary, kCommands, kConstants};

}  // namespace kal
