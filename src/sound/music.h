// Music: files played while they are decoded (streams: every sound file
// an AudioSource reads) and tracker modules (music_source.h), numbered by
// the script (kErrMusicNotFound). One music plays at a
// time on one mixer channel.
//
// A playing stream has a streamer thread that decodes ahead into a
// two-second feed (stream_feed.h) while the mixer plays from it; what has
// been heard, and so the position and the passes done, is counted by the
// mixer, so that a pause keeps the exact frame and a resume continues
// there with the passes left.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/object_registry.h"
#include "sound/audio_source.h"
#include "sound/music_source.h"
#include "sound/stream_feed.h"

namespace kal {

enum class MusicKind : int { Stream = 1, Module = 2 };

// A stream's playback between its start and its stop.
struct StreamPlay {
    std::unique_ptr<StreamFeed> feed;
    std::thread streamer;
    uint32_t startFrame = 0;     // source frame the play began at
    int loopsRequested = 1;      // 0 endless
    int loopsDoneAtStart = 0;
    // Frames pushed before each new pass began (streamer; under the lock).
    std::mutex boundaryLock;
    std::vector<uint64_t> passStarts;
};

struct Music {
    int id = 0;
    Music* next = nullptr;
    MusicKind kind = MusicKind::Stream;
    std::unique_ptr<AudioSource> source;
    std::unique_ptr<ModulePlayer> module;
    int volume = 64;
    bool paused = false;
    int channel = -1;  // mixer channel while started
    std::unique_ptr<StreamPlay> play;
    // Where a resume continues.
    int loopsRequested = 1;
    int loopsDone = 0;
};

ObjectRegistry<Music>& MusicObjects();
// The playing and the paused music (one or none each).
Music* PlayingMusic();
Music* PausedMusic();

// An existing music with the id is closed first. Errors.argText = file.
// kErrCannotReadFile; a module's bytes that do not read whole
// kErrShortRead; kErrUnknownMusicFormat for a file no
// decoder reads; a module the replayer refuses gives its code.
ErrorCode OpenMusicFile(int id, const char* file);
// Stops it if it plays, then frees it; kErrMusicNotFound.
ErrorCode CloseMusicById(int id);
void ReleaseAllMusic();

// times: passes (0 endless); -1 resumes with the saved passes and
// position. Stops the playing music first; it becomes the playing music.
// kErrAudioChannel no free channel, kErrSampleToSoundCard a rate the device
// does not play, kErrSetUpThread.
ErrorCode StartMusic(Music* m, int times);
// Stops playback; the next start begins at the top again.
void StopMusic(Music* m);
// Stops playback and keeps the exact position and the passes left.
void PauseMusic(Music* m);
// Stops if it plays, moves to ms, restarts (with the passes left) if it
// played.
void SeekMusic(Music* m, int ms);
void SetMusicVolume(Music* m, int volume);
// True while its channel plays (a stream that ended by itself is stopped
// here).
bool MusicIsPlaying(Music* m);

// The module of the playing music while it plays; null when none plays or
// the playing music is a stream (the module commands' host).
ModulePlayer* PlayingModulePlayer();

// Durations and positions in milliseconds; -1 for modules.
int MusicDurationMs(const Music& m);
int MusicPositionMs(Music* m);
// "Protracker" for modules, else the source's format name.
const char* MusicFormatName(const Music& m);
int MusicFormatCode(const Music& m);
int MusicRate(const Music& m);
int MusicBitRate(const Music& m);

// 1 and the format name when the file opens as music, else 0 and "Unknown".
bool FileIsMusic(const char* file, const char** format);

}  // namespace kal
