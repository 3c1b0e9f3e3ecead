// The anim library: its command table and open routine (it has no constants).
#include "commands/library_list.h"
#include "format/player_constants.h"

namespace kal {
namespace {

constexpr CommandEntry kCommands[] = {
    {nullptr, nullptr},
};

}  // namespace

extern const LibraryDescriptor kAnimLibrary = {"anim", OpenStandardLibrary, kCommands, kNoConstants};

}  // namespace kal
