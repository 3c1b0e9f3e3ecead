// The music commands of the sound library.
#include "commands/args.h"
#include "runtime/error_state.h"
#include "sound/music.h"
#include "sound/sound_commands.h"
#include "sound/sound_device.h"

namespace kal {

namespace {

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The music an optional id names, or `fallback` without one (kErrWrongUsage when
// there is none).
ErrorCode OptionalMusic(ScriptState* L, Music* fallback, Music** m) {
    // An explicit id wins over the fallback. With no argument and a null fallback, as when
    // StopMusic is called while nothing plays, the result is kErrWrongUsage, so on kOk *m is never
    // null.
    if (ArgType(L, 1) == kTypeNone) {
        *m = fallback;
        return fallback ? kOk : kErrWrongUsage;
    }
    int id = CheckInteger(L, 1);
    *m = MusicObjects().Find(id);
    return *m ? kOk : MusicObjects().NotFound(id);
}

}  // namespace

int OpenMusicCommand(ScriptState* L) {
    CheckArgs(L, 2, 2);
    int id = CheckInteger(L, 1);
    const char* file = CheckString(L, 2);
    // The arguments are read before the device is asked for, so they go through the same checks
    // with or without sound.
    if (!EnsureSoundDevice()) return 0;
    return OpenMusicFile(id, file);
}

int CloseMusicCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int id = CheckInteger(L, 1);
    if (NoSound()) return 0;
    return CloseMusicById(id);
}

int PlayMusicCommand(ScriptState* L) {
    CheckArgs(L, 1, 2);
    int id = CheckInteger(L, 1);
    // A missing count means one pass. The number reaches StartMusic unchanged, so 0 asks for
    // endless passes and -1 for a resume.
    int times = OptInteger(L, 2, 1);
    if (NoSound()) return 0;
    Music* m = MusicObjects().Find(id);
    if (!m) return MusicObjects().NotFound(id);
    return StartMusic(m, times);
}

int StopMusicCommand(ScriptState* L) {
    CheckArgs(L, 0, 1);
    if (NoSound()) return 0;
    Music* m = nullptr;
    if (ErrorCode e = OptionalMusic(L, PlayingMusic(), &m)) return e;
    // Without an id m is the playing music itself, so this only refuses an id that names another
    // music.
    if (m != PlayingMusic()) {
        return NotFoundError(kErrMusicNotPlaying, m->id);
    }
    StopMusic(m);
    return 0;
}

int PauseMusicCommand(ScriptState* L) {
    CheckArgs(L, 0, 1);
    if (NoSound()) return 0;
    Music* m = nullptr;
    if (ErrorCode e = OptionalMusic(L, PlayingMusic(), &m)) return e;
    if (m != PlayingMusic()) {
        return NotFoundError(kErrMusicNotPlaying, m->id);
    }
    PauseMusic(m);
    return 0;
}

int ResumeMusicCommand(ScriptState* L) {
    CheckArgs(L, 0, 1);
    if (NoSound()) return 0;
    Music* m = nullptr;
    if (ErrorCode e = OptionalMusic(L, PausedMusic(), &m)) return e;
    // The fallback is already the paused music; the test matters for an explicit id.
    if (!m->paused) return kErrMusicNotPaused;
    return StartMusic(m, -1);
}

int SeekMusicCommand(ScriptState* L) {
    CheckArgs(L, 2, 2);
    int id = CheckInteger(L, 1);
    int ms = CheckInteger(L, 2);
    if (NoSound()) return 0;
    Music* m = MusicObjects().Find(id);
    if (!m) return MusicObjects().NotFound(id);
    // Must come before the range test: a module's duration is -1, so every ms would end as
    // kErrSeekRange there.
    if (m->kind == MusicKind::Module) return kErrMusicUnsupported;
    // The end is exclusive: a music of 5000 ms takes 0 to 4999.
    if (ms < 0 || ms >= MusicDurationMs(*m)) return kErrSeekRange;
    SeekMusic(m, ms);
    return 0;
}

int SetMusicVolumeCommand(ScriptState* L) {
    CheckArgs(L, 2, 2);
    int id = CheckInteger(L, 1);
    int volume = Clamp(CheckPercent(L, 2, 64, false), 0, 64);
    if (NoSound()) return 0;
    Music* m = MusicObjects().Find(id);
    if (!m) return MusicObjects().NotFound(id);
    SetMusicVolume(m, volume);
    return 0;
}

int IsMusicCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    const char* file = CheckString(L, 1);
    const char* format = "Unknown";
    bool is = !NoSound() && FileIsMusic(file, &format);
    PushNumber(L, is ? 1 : 0);
    // The format name counts only on success. The 2 returned is the number of values pushed, not
    // an error code.
    PushString(L, is ? format : "Unknown");
    return 2;
}

}  // namespace kal
