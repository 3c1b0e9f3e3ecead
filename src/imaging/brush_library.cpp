// The brush library: its command table, constants and open routine.
#include "commands/library_list.h"

namespace kal {
namespace {

constexpr CommandEntry kCommands[] = {
    {nullptr, nullptr},
};

constexpr ConstantEntry kConstants[] = {
    {"MASKVISIBLE", nullptr, 0},
    {"MASKINVISIBLE", nullptr, 1},
    {"VANILLACOPY", nullptr, -1},
    {nullptr, nullptr, 0},
};

}  // namespace

extern const LibraryDescriptor kBrushLibrary = {"brush", OpenStandardLibrary, kCommands, kConstants};

}  // namespace kal
