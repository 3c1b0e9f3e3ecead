// The sound library: its command table, constants and open routine.
#include "commands/library_list.h"
#include "sound/module_commands.h"

namespace kal {
namespace {

constexpr CommandEntry kCommands[] = {
    {nullptr, nullptr},
};

constexpr ConstantEntry kConstants[] = {
    {"MONO8", nullptr, 0},
    {"STEREO8", nullptr, 2},
    {"MONO16", nullptr, 1},
    {"STEREO16", nullptr, 3},
    {"SAMPLE", nullptr, 2},
    {"MUSIC", nullptr, 33},
    {nullptr, nullptr, 0},
};

// The module commands join the library's own table (one table, one entry
// in the command list).
ErrorCode OpenSoundLibrary(ScriptState* L, const LibraryDescriptor& library) {
    static const std::vector<CommandEntry> commands = WithModuleCommands(library.commands);
    LibraryDescriptor withModules = library;
    withModules.commands = commands.data();
    return OpenStandardLibrary(L, withModules);
}

}  // namespace

extern const LibraryDescriptor kSoundLibrary = {"sound", OpenSoundLibrary, kCommands, kConstants};

}  // namespace kal
