// The moveobject library: its command table, constants and open routine.
#include "commands/library_list.h"

namespace kal {
namespace {

constexpr CommandEntry kCommands[] = {
    {nullptr, nullptr},
};

constexpr ConstantEntry kConstants[] = {
    {"BOUNCE", nullptr, 1},
    {"SMOOTHOUT", nullptr, 2},
    {"DAMPED", nullptr, 3},
    {"SINE", nullptr, 4},
    {"BIGSINE", nullptr, 5},
    {"LOWERCURVE", nullptr, 6},
    {"UPPERCURVE", nullptr, 7},
    {nullptr, nullptr, 0},
};

}  // namespace

extern const LibraryDescriptor kMoveObjectLibrary = {"moveobject", OpenStandardLibrary, kCommands, kConstants};

}  // namespace kal
