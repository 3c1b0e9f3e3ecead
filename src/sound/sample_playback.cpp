/*
 * Starts samples in two steps: Prepare turns each request into a SamplePlay on a mixer channel,
 * then PlaySamples starts the prepared channels together. Any error returns before the start.
 */
#include "sound/sample_playback.h"

#include "sound/mixer.h"
#include "sound/samples.h"
#include "sound/sound_device.h"

namespace kal {

namespace {

ErrorCode Prepare(const SampleRequest& r) {
    Sample* s = Samples().Find(r.id);
    if (!s) return Samples().NotFound(r.id);
    SamplePlay play;
    play.pcm = &s->pcm;
    play.id = r.id;
    // Only a negative pitch means not given; 0 replaces the sample's own.
    play.frequency = r.pitch >= 0 ? r.pitch : s->pitch;
    play.fallbackFrequency = s->rate;
    play.volume = r.volume >= 0 ? r.volume : s->volume;
    play.pan = s->pan;
    play.timeMs = r.timeMs;
    play.times = r.times;
    return PrepareSampleChannel(play) < 0 ? kErrAudioChannel : kOk;
}

}  // namespace

ErrorCode PlaySamples(const std::vector<SampleRequest>& requests) {
    for (const SampleRequest& r : requests)
        if (ErrorCode e = Prepare(r)) return e;
    // The mix up to now first, so that the samples start at this moment.
    SyncSound();
    StartPreparedChannels();
    SyncSound();
    return kOk;
}

}  // namespace kal
