// The sound library's module commands (GetSongPosition,
// GetPatternPosition, PlaySubsong, WaitSongPosition, WaitPatternPosition)
// and the two things they ask of the rest of the sound library, which it
// installs before scripts run.
#pragma once

#include <vector>

#include "commands/command_list.h"

namespace kal {

class ModulePlayer;

struct ModuleCommandHost {
    // The module that plays now; null when no music plays or the playing
    // music is a stream. Called on the script thread.
    ModulePlayer* (*playingModule)() = nullptr;
    // The no-sound flag: the commands return at once, the queries -1.
    bool (*noSound)() = nullptr;
};

// Replaces the host (a default host has no module and sound on).
void InstallModuleCommandHost(const ModuleCommandHost& host);

// The sound library's command table followed by the module commands (and
// the null end): the sound library opens and registers this one table.
std::vector<CommandEntry> WithModuleCommands(const CommandEntry* soundCommands);

}  // namespace kal
