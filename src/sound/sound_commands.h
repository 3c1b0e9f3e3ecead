// The handlers of the sound library's commands (the module commands are
// in module_commands.h).
#pragma once

#include "vm/api.h"

namespace kal {

// sample_commands.cpp
int LoadSampleCommand(ScriptState* L);
// The handlers in this header are reached through the command table in sound_library.cpp, which
// pairs them with their script names; a new one needs an entry there, before the null pair that
// ends the table.
int CreateSampleCommand(ScriptState* L);
int FreeSampleCommand(ScriptState* L);
int PlaySampleCommand(ScriptState* L);
int StopSampleCommand(ScriptState* L);
int SetVolumeCommand(ScriptState* L);
int SetPitchCommand(ScriptState* L);
int SetPanningCommand(ScriptState* L);
int IsSamplePlayingCommand(ScriptState* L);
int IsSampleCommand(ScriptState* L);
// One of the commands that open the audio device on first need, so merely asking can set the
// no-sound flag.
int IsSoundCommand(ScriptState* L);
int SetMasterVolumeCommand(ScriptState* L);
// sample_wait_command.cpp
int WaitSampleEndCommand(ScriptState* L);
// music_commands.cpp
int OpenMusicCommand(ScriptState* L);
int CloseMusicCommand(ScriptState* L);
int PlayMusicCommand(ScriptState* L);
int StopMusicCommand(ScriptState* L);
int PauseMusicCommand(ScriptState* L);
int ResumeMusicCommand(ScriptState* L);
int SeekMusicCommand(ScriptState* L);
int SetMusicVolumeCommand(ScriptState* L);
int IsMusicCommand(ScriptState* L);

}  // namespace kal
