// The draw library: its command table and open routine (its constants
// are plain data in format/draw_constants.cpp, shared with the compiler).
#include "commands/library_list.h"
#include "format/player_constants.h"

namespace kal {
namespace {

constexpr CommandEntry kCommands[] = {
    {nullptr, nullptr},
};

}  // namespace

extern const LibraryDescriptor kDrawLibrary = {"draw", OpenStandardLibrary, kCommands, kDrawConstants};

}  // namespace kal
