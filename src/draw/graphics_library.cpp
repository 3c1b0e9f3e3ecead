// The graphics library: its command table and open routine (its constants
// are plain data in format/graphics_constants.cpp, shared with the compiler).
#include "commands/library_list.h"
#include "format/player_constants.h"

namespace kal {
namespace {

constexpr CommandEntry kCommands[] = {
    {nullptr, nullptr},
};

}  // namespace

extern const LibraryDescriptor kGraphicsLibrary = {"graphics", OpenStandardLibrary, kCommands, kGraphicsConstants};

}  // namespace kal
