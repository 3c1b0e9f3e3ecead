/*
 * Opens, plays, pauses, seeks and queries music objects, each either a module rendered by its
 * ModulePlayer or a stream decoded from an AudioSource through a StreamPlay. StartMusic ends the
 * current play and then has StartModule or StartStream take a mixer channel; EndPlay gives the
 * channel back. Between plays a stream's place is held in its source's position and loopsDone,
 * while a module's stays inside its player. A play that runs out by itself is noticed and tidied
 * up only when MusicIsPlaying is asked.
 */
#include "sound/music.h"

#include <cstring>
#include <new>

#include "runtime/error_state.h"
#include "runtime/progress.h"
#include "sound/mixer.h"
#include "sound/music_streamer.h"
#include "sound/sound_device.h"

namespace kal {

namespace {

constexpr size_t kModuleMagicOffset = 1080;

Music* g_playing = nullptr;
Music* g_paused = nullptr;

// The mixer calls take this pointer along with the channel number. It is null for a stream without
// a play.
const void* ChannelOwner(const Music& m) {
    if (m.kind == MusicKind::Module) return m.module.get();
    return m.play ? m.play->feed.get() : nullptr;
}

// Ends a stream's play: the mix brought up to now, the streamer stopped,
// the channel freed; the source is left at the heard position (keep) or
// at the top.
void EndStreamPlay(Music& m, bool keep) {
    SyncSound();
    // The streamer stops before its feed leaves the channel, and HeardPosition needs the play, so
    // the reset comes last.
    StopStreamer(*m.play);
    ReleaseMusicChannel(m.channel, m.play->feed.get());
    uint32_t frame = 0;
    int passes = 0;
    HeardPosition(*m.play, &frame, &passes);
    m.play.reset();
    m.channel = -1;
    if (!keep) {
        frame = 0;
        passes = 0;
    }
    // A position at the very end goes back to 0, so the next start has something to play. A
    // frameCount of 0 gives no end to compare with.
    if (m.source->frameCount > 0 && frame >= m.source->frameCount) frame = 0;
    SetAudioPosition(*m.source, frame);
    m.loopsDone = passes;
}

// Does nothing when no play is on. A module ignores keep: its player holds its place until
// StartModule restarts it.
void EndPlay(Music& m, bool keep) {
    if (m.kind == MusicKind::Stream) {
        if (m.play) EndStreamPlay(m, keep);
        return;
    }
    if (m.channel >= 0) ReleaseMusicChannel(m.channel, m.module.get());
    m.channel = -1;
}

void ForgetGlobals(const Music* m) {
    if (g_playing == m) g_playing = nullptr;
    if (g_paused == m) g_paused = nullptr;
}

// The registry's way of destroying a music. The channel must be given up before the delete,
// because it renders from the player or feed that the music owns.
void Release(Music* m) {
    EndPlay(*m, false);
    ForgetGlobals(m);
    delete m;
}

// Leaves the file at its start again, where ReadWhole begins reading.
bool HasModuleMagic(FileHandle* f) {
    if (f->size < 0 || static_cast<size_t>(f->size) < kModuleMagicOffset + 4) return false;
    char magic[4];
    FileSeek(f, kModuleMagicOffset, kSeekStart);
    bool is = FileRead(f, magic, 4) == 4 && std::memcmp(magic, "M.K.", 4) == 0;
    FileSeek(f, 0, kSeekStart);
    return is;
}

// The whole module file; kErrShortRead when it does not read whole.
ErrorCode ReadWhole(FileHandle* f, std::vector<uint8_t>* bytes) {
    try {
        bytes->resize(static_cast<size_t>(f->size));
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
    return FileRead(f, bytes->data(), bytes->size()) == bytes->size() ? kOk : kErrShortRead;
}

// A module file opened by the replayer; the file is closed.
ErrorCode OpenModuleFile(FileHandle* f, std::unique_ptr<ModulePlayer>* player) {
    // The file is closed here on success and failure alike, so callers must not close it again.
    std::vector<uint8_t> bytes;
    ErrorCode e = ReadWhole(f, &bytes);
    FileClose(f);
    if (e) return e;
    return OpenModulePlayer(std::move(bytes), player);
}

ErrorCode StartStream(Music& m, int times) {
    AudioSource& src = *m.source;
    if (src.rate < kMinFrequency || src.rate > kMaxFrequency) return kErrSampleToSoundCard;
    if (FreeChannelCount() == 0) return kErrAudioChannel;
    // With times -1 the play resumes: the loops requested and those already done carry over from
    // the last play.
    if (times != -1) {
        m.loopsRequested = times;
        m.loopsDone = 0;
    }
    std::unique_ptr<StreamPlay> play(new (std::nothrow) StreamPlay());
    if (!play) return kErrOutOfMemory;
    try {
        play->feed = std::make_unique<StreamFeed>(src.channels, src.rate, static_cast<size_t>(src.rate) * 2);
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
    play->startFrame = src.position;
    play->loopsRequested = m.loopsRequested;
    play->loopsDoneAtStart = m.loopsDone;
    if (ErrorCode e = StartStreamer(src, *play)) return e;
    SyncSound();
    m.channel = StartStreamChannel(m.id, play->feed.get(), m.volume);
    // The play is stored before the channel is checked, so that EndStreamPlay can stop the running
    // streamer and keep the position.
    m.play = std::move(play);
    if (m.channel < 0) {
        EndStreamPlay(m, true);
        return kErrAudioChannel;
    }
    SyncSound();
    return kOk;
}

ErrorCode StartModule(Music& m, int times) {
    // Any times but -1 starts from the top; the count itself is not used, as a module plays for
    // ever.
    if (times != -1) m.module->Restart();
    SyncSound();
    m.channel = StartModuleChannel(m.id, m.module.get(), m.volume);
    if (m.channel < 0) return kErrAudioChannel;
    SyncSound();
    return kOk;
}

}  // namespace

ObjectRegistry<Music>& MusicObjects() {
    static ObjectRegistry<Music> registry(kErrMusicNotFound, Release);
    return registry;
}

Music* PlayingMusic() { return g_playing; }
Music* PausedMusic() { return g_paused; }

ErrorCode OpenMusicFile(int id, const char* file) {
    // The old music under this id goes first, so a failed load does not bring it back.
    MusicObjects().Release(id);
    SetErrorArgText(file);
    ProgressBegin("Loading music %s", FilePart(file));
    FileHandle* f = FileOpen(file, kFileRead);
    if (!f) return kErrCannotReadFile;
    std::unique_ptr<Music> m(new (std::nothrow) Music());
    if (!m) {
        FileClose(f);
        return kErrOutOfMemory;
    }
    m->id = id;
    if (HasModuleMagic(f)) {
        m->kind = MusicKind::Module;
        if (ErrorCode e = OpenModuleFile(f, &m->module)) return e;
    } else {
        // OpenAudioSource opens the file by name, so this handle is no longer needed.
        FileClose(f);
        ErrorCode e = OpenAudioSource(file, true, &m->source);
        if (e == kErrCannotLoadSample) return kErrUnknownMusicFormat;
        if (e) return e;
    }
    MusicObjects().Add(m.release());
    ProgressDone();
    return kOk;
}

ErrorCode CloseMusicById(int id) { return MusicObjects().Free(id); }

void ReleaseAllMusic() {
    MusicObjects().ReleaseAll();
    g_playing = g_paused = nullptr;
}

ErrorCode StartMusic(Music* m, int times) {
    if (g_playing) StopMusic(g_playing);
    if (m->play || m->channel >= 0) EndPlay(*m, times == -1);
    ErrorCode e = m->kind == MusicKind::Module ? StartModule(*m, times) : StartStream(*m, times);
    // Resuming a different music leaves the paused one remembered; a start from the top forgets
    // it, even when the start fails.
    if (g_paused == m || times != -1) g_paused = nullptr;
    m->paused = false;
    if (e) return e;
    g_playing = m;
    return kOk;
}

void StopMusic(Music* m) {
    EndPlay(*m, false);
    m->paused = false;
    ForgetGlobals(m);
}

void PauseMusic(Music* m) {
    EndPlay(*m, true);
    if (g_playing == m) g_playing = nullptr;
    m->paused = true;
    g_paused = m;
}

// For streams only, as a module is opened without a source. EndPlay with keep runs first, so the
// StopMusic inside StartMusic finds no play left and cannot rewind the new position or clear the
// loop count.
void SeekMusic(Music* m, int ms) {
    bool playing = MusicIsPlaying(m);
    if (playing) EndPlay(*m, true);
    // The product needs 64 bits: 44100 Hz times 60000 ms is already 2,646,000,000.
    uint32_t frame = static_cast<uint32_t>(static_cast<int64_t>(m->source->rate) * ms / 1000);
    SetAudioPosition(*m->source, frame);
    if (playing) StartMusic(m, -1);
}

void SetMusicVolume(Music* m, int volume) {
    m->volume = volume;
    if (m->channel >= 0) SetMusicChannelVolume(m->channel, ChannelOwner(*m), volume);
}

// Not a pure query: finding the channel finished, it ends the play and rewinds a stream. g_playing
// still names the music afterwards.
bool MusicIsPlaying(Music* m) {
    if (m->channel < 0) return false;
    SyncSound();
    if (MusicChannelPlaying(m->channel, ChannelOwner(*m))) return true;
    // It ended by itself: the play is over as if stopped.
    EndPlay(*m, false);
    return false;
}

ModulePlayer* PlayingModulePlayer() {
    Music* m = g_playing;
    if (!m || m->kind != MusicKind::Module || !MusicIsPlaying(m)) return nullptr;
    return m->module.get();
}

int MusicDurationMs(const Music& m) {
    if (m.kind == MusicKind::Module || m.source->rate <= 0) return -1;
    return static_cast<int>(static_cast<double>(m.source->frameCount) / m.source->rate * 1000.0);
}

int MusicPositionMs(Music* m) {
    if (m->kind == MusicKind::Module || m->source->rate <= 0) return -1;
    uint32_t frame = m->source->position;
    // During a play the heard frame comes from HeardPosition rather than from the source's own
    // position.
    if (MusicIsPlaying(m)) {
        int passes = 0;
        HeardPosition(*m->play, &frame, &passes);
    }
    return static_cast<int>(static_cast<int64_t>(frame) * 1000 / m->source->rate);
}

const char* MusicFormatName(const Music& m) {
    return m.kind == MusicKind::Module ? "Protracker" : AudioFormatName(m.source->kind);
}

int MusicFormatCode(const Music& m) { return m.kind == MusicKind::Module ? -1 : m.source->formatCode; }

int MusicRate(const Music& m) { return m.kind == MusicKind::Module ? -1 : m.source->rate; }

int MusicBitRate(const Music& m) {
    if (m.kind == MusicKind::Module) return -1;
    const AudioSource& s = *m.source;
    // Divides before multiplying, so the result is a multiple of 8: 4 bytes at 44100 Hz is 176400,
    // then 172, then 1376.
    if (s.kind != AudioKind::Stream) return s.bytesPerFrame * s.rate / 1024 * 8;
    if (s.mpegBitRate > 0) return s.mpegBitRate;
    // Other compressed files: the file's average.
    if (s.frameCount == 0 || s.rate <= 0) return 0;
    // For example, 3,000,000 bytes lasting 200 seconds give 120 kbit/s.
    double seconds = static_cast<double>(s.frameCount) / s.rate;
    return static_cast<int>(s.fileBytes * 8.0 / seconds / 1000.0);
}

// Opens the file fully instead of trusting the signature: one with "M.K." that fails to load is
// refused and not tried as a stream.
bool FileIsMusic(const char* file, const char** format) {
    *format = "Unknown";
    FileHandle* f = FileOpen(file, kFileRead);
    if (!f) return false;
    if (HasModuleMagic(f)) {
        std::unique_ptr<ModulePlayer> player;
        if (OpenModuleFile(f, &player) != kOk) return false;
        *format = "Protracker";
        return true;
    }
    FileClose(f);
    std::unique_ptr<AudioSource> source;
    if (OpenAudioSource(file, true, &source) != kOk) return false;
    *format = AudioFormatName(source->kind);
    return true;
}

}  // namespace kal
