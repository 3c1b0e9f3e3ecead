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

ErrorCode OpenSoundLibrary(ScriptState* L, const LibraryDescriptor& library) {
    if (ErrorCode e = OpenStandardLibrary(L, library)) return e;
    OpenModuleCommands(L);
    return kOk;
}

}  // namespace

extern const LibraryDescriptor kSoundLibrary = {"sound", OpenSoundLibrary, kCommands, kConstants};

}  // namespace kal
