/*
 * Mixes every playing channel into 16-bit stereo, block by block, and moves each one through its
 * life: taken, played, ended, freed. Callers change the channel table under one lock, and the
 * render holds that same lock for its whole call, so a change lands between two renders and not
 * inside one. Samples loop over their PCM, modules render into a scratch block, and streams pass
 * through a per-channel window that is topped up from the feed and emptied as it is heard. Sound
 * events gather in the mixer during a render and go to the event queue once the lock is released.
 * Sample channels must be prepared first and then started together.
 */
#include "sound/mixer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "sound/mix_kernels.h"
#include "sound/sound_events.h"
#include "sound/volume_curve.h"

namespace kal {

namespace {

// Frames mixed per accumulator pass; a render of more loops over blocks.
constexpr int kMixBlock = 1024;
// A stream's look-ahead window: a block at the highest step, plus the
// frame interpolation reads past the last one.
constexpr int kMaxStepFrames = kMaxFrequency / kMixRate + 1;
// kMaxStepFrames is 200000 / 48000 + 1 = 5, so the window holds 1024 * 5 + 4 = 5124 source frames.
constexpr size_t kWindowFrames = static_cast<size_t>(kMixBlock) * kMaxStepFrames + 4;

// One entry of the channel table; state tells which group of fields counts. The channel only
// borrows pcm, module and feed, so each must outlive its stay here.
struct Channel {
    ChannelState state = ChannelState::Free;
    int id = 0;
    StereoGain gain;
    // Samples.
    const SamplePcm* pcm = nullptr;
    // Only the part below one source frame is a true fraction: the upper 32 bits index the frame,
    // and for a stream they count from the window's start.
    uint64_t position = 0;  // 32.32 source frames into the pass
    uint64_t step = 0;
    int frequency = 0;
    int loopsRequested = 1;  // 0: endless
    int loopsStarted = 1;
    int durationMs = 0;      // one pass at the channel's frequency
    int lastPassMs = 0;      // play time of the last pass
    int64_t cutLeft = -1;    // output frames until a cut pass ends; -1 no cut
    // Music.
    MusicSource* module = nullptr;
    StreamFeed* feed = nullptr;
    std::vector<int16_t> window;  // stream frames at the feed's rate, from position's whole part
    size_t windowFrames = 0;
};

// Everything in here is guarded by lock. scratch has one frame more than a block, for the guard
// frame that interpolation reads.
struct Mixer {
    std::mutex lock;  // the channel lock
    std::array<Channel, kChannelCount> channels;
    int32_t acc[2 * kMixBlock];
    int16_t scratch[2 * (kMixBlock + 1)];
    std::array<SoundEvent, kSoundEventQueueSize> events;
    size_t eventCount = 0;
    bool mayWait = false;
};

Mixer& TheMixer() {
    static Mixer* mixer = new Mixer();  // lives as long as the audio thread may
    return *mixer;
}

// The advance per output frame in 32.32 form: 24000 Hz against 48000 gives 0x80000000, half a
// source frame.
uint64_t StepFor(int frequency, int rate) {
    return (static_cast<uint64_t>(frequency) << 32) / static_cast<uint64_t>(rate);
}

bool ValidFrequency(int f) { return f >= kMinFrequency && f <= kMaxFrequency; }

// Events without an installed handler are skipped, and once the array is full further ones are
// dropped until the render hands it over and resets eventCount.
void Note(Mixer& m, SoundEventType type, int id, int64_t time, int starts) {
    if (!SoundHandlerInstalled(type) || m.eventCount >= m.events.size()) return;
    m.events[m.eventCount++] = SoundEvent{type, id, static_cast<int>(time), starts};
}

// Returns the channel to Free without an event; callers that owe an end event must note it first,
// while id and the pass counters still stand.
void Clear(Channel& c) {
    std::vector<int16_t> window = std::move(c.window);
    c = Channel{};
    c.window = std::move(window);  // kept: no allocation on the audio thread later
    c.windowFrames = 0;
}

// --- samples ---

void FinishSample(Mixer& m, Channel& c) {
    // The time is the full passes plus the last one: 1000 ms passes played for 2500 ms end with
    // loopsStarted 3 and lastPassMs 500, giving 2 * 1000 + 500.
    Note(m, SoundEventType::SampleEnd, c.id,
         int64_t{c.durationMs} * (c.loopsStarted - 1) + c.lastPassMs, c.loopsStarted);
    Clear(c);
}

void NotePassStart(Mixer& m, const Channel& c) {
    Note(m, SoundEventType::SampleLoop, c.id, int64_t{c.durationMs} * (c.loopsStarted - 1), c.loopsStarted);
}

// The current pass reached the sample's end.
void EndPass(Mixer& m, Channel& c) {
    // loopsStarted begins at 1 and counts up, so a request of 0 does not match and the sample
    // keeps looping.
    if (c.loopsStarted == c.loopsRequested) {
        FinishSample(m, c);
        return;
    }
    ++c.loopsStarted;
    NotePassStart(m, c);
    // Subtracting the length instead of setting 0 keeps the overshoot: a position 0.25 frames past
    // the end resumes at 0.25, and the loop stays in time.
    c.position -= static_cast<uint64_t>(c.pcm->frames) << 32;
    // Only the final pass can be cut short. A lastPassMs of 500 allows 24000 more output frames; 0
    // makes the pass end before it sounds.
    if (c.loopsStarted == c.loopsRequested && c.lastPassMs != c.durationMs)
        c.cutLeft = int64_t{c.lastPassMs} * kMixRate / 1000;
}

// Splits the block at every pass end and cut, so that a new pass begins on the exact output frame
// where the old one stopped.
void MixSample(Mixer& m, Channel& c, int32_t* acc, int frames) {
    const uint64_t end = static_cast<uint64_t>(c.pcm->frames) << 32;
    int done = 0;
    while (done < frames && c.state == ChannelState::SamplePlaying) {
        if (c.cutLeft == 0) {
            FinishSample(m, c);
            break;
        }
        if (c.position >= end) {
            EndPass(m, c);
            continue;
        }
        // Rounded up, this is how many output frames start before the end: with 4 source frames
        // left and a step of 1.5, the reads fall at 0, 1.5 and 3, so it is 3. The step must not be
        // 0, which the frequency limits ensure.
        uint64_t untilEnd = (end - c.position + c.step - 1) / c.step;
        int64_t n = std::min<int64_t>(frames - done, static_cast<int64_t>(std::min<uint64_t>(untilEnd, kMixBlock)));
        // cutLeft counts output frames, not source frames, so it can limit n directly whatever the
        // step is.
        if (c.cutLeft > 0) n = std::min(n, c.cutLeft);
        MixSpan span{c.pcm->samples.data(), c.position, c.step, c.gain.left, c.gain.right};
        if (c.pcm->channels == 2) {
            MixStereo(acc + 2 * done, static_cast<int>(n), span);
        } else {
            MixMono(acc + 2 * done, static_cast<int>(n), span);
        }
        c.position = span.position;
        done += static_cast<int>(n);
        if (c.cutLeft > 0) c.cutLeft -= n;
    }
    // A pass or a cut that ends exactly at the block's end is noticed now,
    // not one block late.
    if (c.state == ChannelState::SamplePlaying && c.cutLeft == 0) FinishSample(m, c);
    while (c.state == ChannelState::SamplePlaying && c.position >= end) EndPass(m, c);
}

// --- music ---

void FinishMusic(Mixer& m, Channel& c) {
    Note(m, SoundEventType::MusicEnd, c.id, 0, 0);
    Clear(c);
}

void MixModule(Mixer& m, Channel& c, int32_t* acc, int frames) {
    // The result is clamped before it is used as an index, since the guard frame is written right
    // after the last rendered one.
    int got = c.module->Render(m.scratch, frames);
    if (got < 0) got = 0;
    if (got > frames) got = frames;
    // The guard frame after the last: the step is exactly one frame, so it
    // is read with weight 0.
    m.scratch[2 * got] = m.scratch[2 * got + 1] = 0;
    MixSpan span{m.scratch, 0, kUnitStep, c.gain.left, c.gain.right};
    MixStereo(acc, got, span);
    // A render shorter than asked for is the sign that the module has ended; what it did deliver
    // has been mixed above.
    if (got < frames) FinishMusic(m, c);
}

// Tops the window up from the feed so that it holds `need` frames, or as
// many as there are.
void FillWindow(Mixer& m, Channel& c, size_t need) {
    // The cap keeps Pop inside the window; the buffer's one extra frame stays free for the guard
    // copy in MixStream.
    need = std::min(need, kWindowFrames);
    if (c.windowFrames >= need) return;
    size_t ch = static_cast<size_t>(c.feed->Channels());
    // The wait happens with the channel lock held, so other mixer calls block until it returns.
    if (m.mayWait && !c.feed->Ended()) c.feed->WaitForData(need - c.windowFrames);
    c.windowFrames += c.feed->Pop(c.window.data() + c.windowFrames * ch, need - c.windowFrames);
}

// Drops the frames the position has passed; they have been played.
void ConsumeWindow(Channel& c) {
    size_t whole = static_cast<size_t>(c.position >> 32);
    if (whole == 0) return;
    // A large step can carry the position past the frames at hand. With 3 frames and position
    // 5.25, 3 are dropped and position becomes 2.25, so the remaining 2 are skipped once they
    // arrive.
    whole = std::min(whole, c.windowFrames);
    size_t ch = static_cast<size_t>(c.feed->Channels());
    // Source and destination overlap, hence memmove. The kept frames must start at index 0 again,
    // because position is lowered by the same count below.
    std::memmove(c.window.data(), c.window.data() + whole * ch, (c.windowFrames - whole) * ch * sizeof(int16_t));
    c.windowFrames -= whole;
    c.position -= static_cast<uint64_t>(whole) << 32;
    c.feed->played.fetch_add(whole, std::memory_order_release);
}

// Fills the window, mixes as many frames as it can supply, then drops what was passed. If the feed
// runs dry without having ended, the rest of the block stays silent and the stream resumes later
// from the same position. frames must be at least 1.
void MixStream(Mixer& m, Channel& c, int32_t* acc, int frames) {
    size_t ch = static_cast<size_t>(c.feed->Channels());
    // Frames the block reads: up to the last position's whole part, plus one.
    uint64_t last = c.position + static_cast<uint64_t>(frames - 1) * c.step;
    // A position with whole part w reads frames w and w + 1, so w + 2 frames are needed: 1024
    // frames at step 1 from position 0 need 1025.
    FillWindow(m, c, static_cast<size_t>(last >> 32) + 2);
    // Ended is asked before Available. In the other order, frames pushed between the two calls and
    // followed by the end would be missed.
    bool ended = c.feed->Ended() && c.feed->Available() == 0;
    // Mixable frames: positions whose next frame is in the window; at the
    // end of the stream the last frame is its own guard.
    size_t readable = c.windowFrames;
    if (ended && readable > 0) {
        // Writes one frame beyond windowFrames, which is why StartStreamChannel allocates
        // kWindowFrames + 1 frames.
        std::memcpy(c.window.data() + readable * ch, c.window.data() + (readable - 1) * ch, ch * sizeof(int16_t));
    } else if (readable > 0) {
        // More frames may follow, so the last one waits as the neighbour of the one before it
        // until its own successor is there.
        --readable;
    }
    uint64_t limit = static_cast<uint64_t>(readable) << 32;
    int n = 0;
    // Rounded up as in MixSample, so each position below limit is mixed. The comparison comes
    // first because the unsigned difference would wrap if position were already at or past limit.
    if (c.position < limit) n = static_cast<int>(std::min<uint64_t>(frames, (limit - c.position + c.step - 1) / c.step));
    if (n > 0) {
        MixSpan span{c.window.data(), c.position, c.step, c.gain.left, c.gain.right};
        if (ch == 2) {
            MixStereo(acc, n, span);
        } else {
            MixMono(acc, n, span);
        }
        c.position = span.position;
    }
    ConsumeWindow(c);
    // Too few frames and none to follow: the last one has been heard.
    if (n < frames && ended) {
        // Frames still in the window will not be consumed any more, so they are added here to
        // complete the feed's played count.
        c.feed->played.fetch_add(c.windowFrames, std::memory_order_release);
        FinishMusic(m, c);
    }
}

// Free and Prepared channels add nothing; a prepared one stays silent at position 0 until it is
// started.
void MixChannel(Mixer& m, Channel& c, int32_t* acc, int frames) {
    switch (c.state) {
        case ChannelState::SamplePlaying: MixSample(m, c, acc, frames); break;
        case ChannelState::ModulePlaying: MixModule(m, c, acc, frames); break;
        case ChannelState::StreamPlaying: MixStream(m, c, acc, frames); break;
        default: break;
    }
}

// Relies on the order of ChannelState: the three playing states come after Free and Prepared, so a
// channel that is only prepared does not count.
bool AnyPlaying(const Mixer& m) {
    for (const Channel& c : m.channels)
        if (c.state >= ChannelState::SamplePlaying) return true;
    return false;
}

int FirstFree(Mixer& m) {
    for (int i = 0; i < kChannelCount; ++i)
        if (m.channels[i].state == ChannelState::Free) return i;
    return -1;
}

bool PlaysSample(const Channel& c, const SamplePcm* pcm) {
    return c.state == ChannelState::SamplePlaying && c.pcm == pcm;
}

// Compares addresses, so owner must be the very pointer that was passed when the music was
// started.
bool CarriesMusic(const Channel& c, const void* owner) {
    return (c.state == ChannelState::ModulePlaying && c.module == owner) ||
           (c.state == ChannelState::StreamPlaying && c.feed == owner);
}

}  // namespace

// play.pcm must not be null, as its length is read here. The channel is taken at once but makes no
// sound until StartPreparedChannels.
int PrepareSampleChannel(const SamplePlay& play) {
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    int index = FirstFree(m);
    if (index < 0) return -1;
    Channel& c = m.channels[index];
    Clear(c);
    c.state = ChannelState::Prepared;
    c.id = play.id;
    c.pcm = play.pcm;
    // The first valid rate wins: the requested one, the fallback, then kMixRate. The step is
    // therefore never 0.
    c.frequency = ValidFrequency(play.frequency) ? play.frequency : play.fallbackFrequency;
    if (!ValidFrequency(c.frequency)) c.frequency = kMixRate;
    c.step = StepFor(c.frequency, kMixRate);
    c.durationMs = static_cast<int>(static_cast<double>(play.pcm->frames) / c.frequency * 1000.0);
    c.loopsStarted = 1;
    if (play.timeMs < 0) {
        c.loopsRequested = play.times;
        c.lastPassMs = c.durationMs;
    } else {
        // A pass shorter than a millisecond still counts as one.
        int pass = std::max(c.durationMs, 1);
        // A play time is turned into passes: 2500 ms of a 1000 ms sample gives 3 passes, the last
        // 500 ms long.
        c.loopsRequested = play.timeMs / pass + 1;
        c.lastPassMs = play.timeMs % pass;
    }
    // EndPass sets the cut only when it moves on to a later pass, so a single short pass needs it
    // here: 300 ms of a 1000 ms sample gives 14400 output frames.
    if (c.loopsRequested == 1 && c.lastPassMs != c.durationMs) c.cutLeft = int64_t{c.lastPassMs} * kMixRate / 1000;
    c.gain = ChannelGain(play.volume, play.pan);
    return index;
}

// All states change under one hold of the lock, so a render sees either none or all of the
// channels started.
void StartPreparedChannels() {
    Mixer& m = TheMixer();
    SoundEvent events[kChannelCount];
    size_t count = 0;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        for (Channel& c : m.channels) {
            if (c.state != ChannelState::Prepared) continue;
            c.state = ChannelState::SamplePlaying;
            if (SoundHandlerInstalled(SoundEventType::SampleLoop))
                events[count++] = SoundEvent{SoundEventType::SampleLoop, c.id, 0, 1};
        }
    }
    // Queued after the lock is released, so the event queue is not entered while the mixer is
    // locked.
    QueueSoundEvents(events, count);
}

// Prepared channels are passed over, and as with the other stop calls no end event is noted.
bool StopFirstSampleChannel(const SamplePcm* pcm) {
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    for (Channel& c : m.channels) {
        if (PlaysSample(c, pcm)) {
            Clear(c);
            return true;
        }
    }
    return false;
}

// Prepared channels are included, so that on return no channel points at pcm any more.
void StopSampleChannels(const SamplePcm* pcm) {
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    for (Channel& c : m.channels)
        if ((c.state == ChannelState::SamplePlaying || c.state == ChannelState::Prepared) && c.pcm == pcm) Clear(c);
}

// Prepared channels are kept and can still be started afterwards.
void StopAllSampleChannels() {
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    for (Channel& c : m.channels)
        if (c.state == ChannelState::SamplePlaying) Clear(c);
}

bool SampleIsPlaying(const SamplePcm* pcm) {
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    for (const Channel& c : m.channels)
        if (PlaysSample(c, pcm)) return true;
    return false;
}

void SetSampleChannelGain(const SamplePcm* pcm, int volume, int pan) {
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    for (Channel& c : m.channels)
        if (PlaysSample(c, pcm)) c.gain = ChannelGain(volume, pan);
}

// The position stays as it is, so the sound goes on from the frame it has reached at the new step.
void SetSampleChannelFrequency(const SamplePcm* pcm, int frequency) {
    if (!ValidFrequency(frequency)) return;
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    for (Channel& c : m.channels) {
        if (!PlaysSample(c, pcm)) continue;
        c.frequency = frequency;
        c.step = StepFor(frequency, kMixRate);
    }
}

// Only whole source frames count: 24000 frames at 48000 Hz give 500 ms. The outputs are left
// untouched when the result is false.
bool SampleChannelPosition(const SamplePcm* pcm, int* ms, int* pass) {
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    for (const Channel& c : m.channels) {
        if (!PlaysSample(c, pcm)) continue;
        *ms = static_cast<int>((c.position >> 32) * 1000 / static_cast<uint64_t>(c.frequency));
        *pass = c.loopsStarted - 1;
        return true;
    }
    return false;
}

// The mixer keeps only the pointer and calls source from the render, so source must live until the
// music ends or ReleaseMusicChannel has returned.
int StartModuleChannel(int id, MusicSource* source, int volume) {
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    int index = FirstFree(m);
    if (index < 0) return -1;
    Channel& c = m.channels[index];
    Clear(c);
    c.state = ChannelState::ModulePlaying;
    c.id = id;
    c.module = source;
    c.gain = ChannelGain(volume, 128);
    return index;
}

// The window is allocated before the lock is taken, so the render does not wait for it. A failed
// allocation gives -1, just like a full channel table.
int StartStreamChannel(int id, StreamFeed* feed, int volume) {
    Mixer& m = TheMixer();
    std::vector<int16_t> window;
    try {
        window.assign((kWindowFrames + 1) * static_cast<size_t>(feed->Channels()), 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    std::lock_guard<std::mutex> guard(m.lock);
    int index = FirstFree(m);
    if (index < 0) return -1;
    Channel& c = m.channels[index];
    // Must come before the new window is moved in, since Clear keeps whatever buffer the channel
    // already has.
    Clear(c);
    c.state = ChannelState::StreamPlaying;
    c.id = id;
    c.feed = feed;
    c.window = std::move(window);
    c.step = StepFor(feed->Rate(), kMixRate);
    c.gain = ChannelGain(volume, 128);
    return index;
}

void SetMusicChannelVolume(int channel, const void* owner, int volume) {
    if (channel < 0 || channel >= kChannelCount) return;
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    Channel& c = m.channels[channel];
    if (CarriesMusic(c, owner)) c.gain = ChannelGain(volume, 128);
}

// Because the render holds the lock throughout, it no longer touches owner once this has returned
// true.
bool ReleaseMusicChannel(int channel, const void* owner) {
    if (channel < 0 || channel >= kChannelCount) return false;
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    Channel& c = m.channels[channel];
    if (!CarriesMusic(c, owner)) return false;
    // The whole part is non-zero only if the position ran past a window that was short of frames;
    // those skipped frames are counted as played too.
    if (c.feed) c.feed->played.fetch_add(c.position >> 32, std::memory_order_release);
    Clear(c);
    return true;
}

bool MusicChannelPlaying(int channel, const void* owner) {
    if (channel < 0 || channel >= kChannelCount) return false;
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    return CarriesMusic(m.channels[channel], owner);
}

// A snapshot: the render may change the state as soon as the lock is released.
ChannelState ChannelStateAt(int channel) {
    if (channel < 0 || channel >= kChannelCount) return ChannelState::Free;
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    return m.channels[channel].state;
}

int FreeChannelCount() {
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    int n = 0;
    for (const Channel& c : m.channels) n += c.state == ChannelState::Free;
    return n;
}

// Fills all of out, with silence where nothing plays. The result tells whether a channel is still
// playing after the last frame.
bool MixerRender(void*, int16_t* out, int frames) {
    Mixer& m = TheMixer();
    SoundEvent events[kSoundEventQueueSize];
    size_t count;
    bool busy;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        // A longer request is split into blocks: 2500 frames are mixed as 1024, 1024 and 452.
        for (int done = 0; done < frames;) {
            int n = std::min(frames - done, kMixBlock);
            // The kernels add to the accumulator, so it must start at zero for each block.
            std::memset(m.acc, 0, sizeof(int32_t) * 2 * static_cast<size_t>(n));
            for (Channel& c : m.channels) MixChannel(m, c, m.acc, n);
            SaturateToPcm(m.acc, out + 2 * done, 2 * n);
            done += n;
        }
        busy = AnyPlaying(m);
        count = m.eventCount;
        // Copied to the stack so that the events can be queued after the lock is released, while
        // the mixer's array is free for new ones.
        std::copy(m.events.begin(), m.events.begin() + static_cast<ptrdiff_t>(count), events);
        m.eventCount = 0;
    }
    QueueSoundEvents(events, count);
    return busy;
}

void SetMixerMayWait(bool mayWait) {
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    m.mayWait = mayWait;
}

// Events not yet handed over are dropped, and no end events are noted for the freed channels.
// mayWait keeps its value.
void ResetMixer() {
    Mixer& m = TheMixer();
    std::lock_guard<std::mutex> guard(m.lock);
    for (Channel& c : m.channels) Clear(c);
    m.eventCount = 0;
}

}  // namespace kal
