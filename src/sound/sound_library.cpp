// The sound library: its command table and open routine (its constants
// are plain data in format/sound_constants.cpp, shared with the compiler).
#include "commands/library_list.h"
#include "format/player_constants.h"
#include "runtime/attributes.h"
#include "runtime/release_stages.h"
#include "sound/mixer.h"
#include "sound/module_commands.h"
#include "sound/music.h"
#include "sound/samples.h"
#include "sound/sound_attributes.h"
#include "sound/sound_commands.h"
#include "sound/sound_device.h"
#include "sound/sound_events.h"

namespace kal {
namespace {

constexpr CommandEntry kCommands[] = {
    {"LoadSample", LoadSampleCommand},
    {"CreateSample", CreateSampleCommand},
    {"FreeSample", FreeSampleCommand},
    {"PlaySample", PlaySampleCommand},
    {"StopSample", StopSampleCommand},
    {"SetVolume", SetVolumeCommand},
    {"SetPitch", SetPitchCommand},
    {"SetPanning", SetPanningCommand},
    {"WaitSampleEnd", WaitSampleEndCommand},
    {"IsSamplePlaying", IsSamplePlayingCommand},
    {"IsSample", IsSampleCommand},
    {"IsSound", IsSoundCommand},
    {"SetMasterVolume", SetMasterVolumeCommand},
    {"OpenMusic", OpenMusicCommand},
    {"CloseMusic", CloseMusicCommand},
    {"PlayMusic", PlayMusicCommand},
    {"StopMusic", StopMusicCommand},
    {"PauseMusic", PauseMusicCommand},
    {"ResumeMusic", ResumeMusicCommand},
    {"SeekMusic", SeekMusicCommand},
    {"SetMusicVolume", SetMusicVolumeCommand},
    {"IsMusic", IsMusicCommand},
    {nullptr, nullptr},
};

// Shutdown, first stage (and a lost device): nothing plays any more.
void StopSounds() {
    if (Music* m = PlayingMusic()) StopMusic(m);
    StopAllSampleChannels();
}

// Shutdown, last sound stage: every object, the queue and the device.
void ReleaseSoundObjects() {
    ReleaseAllMusic();
    ReleaseAllSamples();
    CloseSoundDevice();
    ClearSoundEvents();
    for (SoundEventType t : {SoundEventType::SampleEnd, SoundEventType::SampleLoop, SoundEventType::MusicEnd})
        SetSoundHandlerInstalled(t, false);
}

ErrorCode OpenSoundLibrary(ScriptState* L, const LibraryDescriptor& library) {
    // The driver sets the no-sound flag from its options after the libraries open.
    SetNoSound(false);
    RegisterRelease(ReleaseStage::Sound, StopSounds);
    SetSoundStopper(StopSounds);
    RegisterRelease(ReleaseStage::SoundObjects, ReleaseSoundObjects);
    if (ErrorCode e = RegisterAttributeSetter(SoundAttributeSetter)) return e;
    if (ErrorCode e = RegisterAttributeGetter(SoundAttributeGetter)) return e;
    InstallModuleCommandHost(ModuleCommandHost{PlayingModulePlayer, NoSound});
    // The module commands join the library's own table (one table, one
    // entry in the command list).
    static const std::vector<CommandEntry> commands = WithModuleCommands(library.commands);
    LibraryDescriptor withModules = library;
    withModules.commands = commands.data();
    return OpenStandardLibrary(L, withModules);
}

}  // namespace

extern const LibraryDescriptor kSoundLibrary = {"sound", OpenSoundLibrary, kCommands, kSoundConstants};

}  // namespace kal
