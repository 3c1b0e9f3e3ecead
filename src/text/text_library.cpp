// The text library: its command table, constants and open routine.
#include "commands/library_list.h"

namespace kal {
namespace {

constexpr CommandEntry kCommands[] = {
    {nullptr, nullptr},
};

constexpr ConstantEntry kConstants[] = {
    {nullptr, nullptr, 0},
};

}  // namespace

extern const LibraryDescriptor kTextLibrary = {"text", OpenStandardLibrary, kCommands, kConstants};

}  // namespace kal
