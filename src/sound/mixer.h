// The eight audio channels and the mixer that plays them. Samples, music
// streams and tracker modules share the channel table, so that at most
// eight sounds of any kind play at once. The mixer runs as the audio
// device's render function: every period it mixes each playing channel
// into 48000 Hz stereo, notices pass ends, cut passes and finished sounds
// exactly at their frame, frees finished channels and queues their sound
// events (sound_events.h).
//
// Every function here takes the channel lock; the render holds it for one
// period. Channels are named by index (0..7); a channel's owner (the
// sample's PCM, the music's source or feed) tells whether a channel still
// plays what the caller started, since a finished channel may already
// carry another sound.
#pragma once

#include <cstdint>

#include "sound/music_source.h"
#include "sound/sample_pcm.h"
#include "sound/stream_feed.h"

namespace kal {

inline constexpr int kChannelCount = 8;
inline constexpr int kMixRate = 48000;
// The playback rates the device takes; others are refused (LoadSample)
// or ignored (a pitch outside them keeps the rate the channel has).
inline constexpr int kMinFrequency = 100;
inline constexpr int kMaxFrequency = 200000;

enum class ChannelState : int { Free = 0, Prepared = 1, SamplePlaying = 2, ModulePlaying = 3, StreamPlaying = 4 };

struct SamplePlay {
    const SamplePcm* pcm = nullptr;
    int id = 0;
    int frequency = 0;  // Hz; outside kMinFrequency..kMaxFrequency: fallbackFrequency
    int fallbackFrequency = 0;
    int volume = 64;
    int pan = 128;
    int timeMs = -1;    // -1: play `times` passes (0 endless)
    int times = 1;
};

// Takes the first free channel and prepares it; the channel, or -1 when
// all eight are taken.
int PrepareSampleChannel(const SamplePlay& play);
// Starts every prepared channel on the same frame; each queues the loop
// event of its first pass.
void StartPreparedChannels();
// The first channel playing the sample stops; false when none did.
bool StopFirstSampleChannel(const SamplePcm* pcm);
// Every channel holding the sample (prepared or playing) is freed.
void StopSampleChannels(const SamplePcm* pcm);
// Every channel playing a sample stops.
void StopAllSampleChannels();
bool SampleIsPlaying(const SamplePcm* pcm);
// Applied to every channel playing the sample.
void SetSampleChannelGain(const SamplePcm* pcm, int volume, int pan);
void SetSampleChannelFrequency(const SamplePcm* pcm, int frequency);
// Position within the current pass (ms) and the pass index (from 0) of
// the first channel playing the sample; false when none does.
bool SampleChannelPosition(const SamplePcm* pcm, int* ms, int* pass);

// A module (48000 Hz stereo) or a stream on a channel; -1 when none is
// free. The mixer frees the channel when the source ends (queueing the
// music end event of id).
int StartModuleChannel(int id, MusicSource* source, int volume);
int StartStreamChannel(int id, StreamFeed* feed, int volume);
void SetMusicChannelVolume(int channel, const void* owner, int volume);
// Frees the channel if it still carries owner; false when it did not (the
// music had ended).
bool ReleaseMusicChannel(int channel, const void* owner);
bool MusicChannelPlaying(int channel, const void* owner);

ChannelState ChannelStateAt(int channel);
int FreeChannelCount();

// The device's render function (AudioRenderFn).
bool MixerRender(void* user, int16_t* out, int frames);
// Whether render may wait for stream data (a device that is not real time).
void SetMixerMayWait(bool mayWait);
// Frees every channel (shutdown, tests).
void ResetMixer();

}  // namespace kal
