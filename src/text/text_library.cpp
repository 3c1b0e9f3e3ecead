// The text library: its command table and open routine (its constants
// are plain data in format/text_constants.cpp, shared with the compiler).
#include "commands/library_list.h"
#include "format/player_constants.h"

namespace kal {
namespace {

constexpr CommandEntry kCommands[] = {
    {nullptr, nullptr},
};

}  // namespace

extern const LibraryDescriptor kTextLibrary = {"text", OpenStandardLibrary, kCommands, kTextConstants};

}  // namespace kal
